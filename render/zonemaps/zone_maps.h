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
