#pragma once

#include <string>

namespace qv::core {

// The one table from the server's zone numbers to the base names of the map
// files ("zones/" + name + "." + extension). Several zones share a map.
//
// The map base name of a zone; throws std::runtime_error "Unsupported Lumora
// zone: " + zone for a zone without a 3D map. Never null.
const char* zoneMapName(int zone);

// True exactly for the zones with a map: the warp and login destinations.
bool isTeleportZone(int zone) noexcept;

}  // namespace qv::core

// The same name as an owned string, for building zone file names.
std::string zoneMapFilePath(int zone);

// The map base rule of the zone file sources: zone readers name the current
// zone's files "zones/vezezoz." + extension; a path whose first 14
// characters are exactly that base (bytewise) names the file of map
// `mapName` ("zones/" + mapName + "." + the rest). Any other path is
// returned unchanged.
std::string zoneFilePath(const std::string& path, const std::string& mapName);
