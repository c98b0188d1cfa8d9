#pragma once

// The seeds the ground reader tests hand to the two ground fuzz targets, and
// the fixed context those targets read in. A ground seed's first byte picks
// the reader; a login seed is the scene's length (4 bytes), the scene, then
// the grass masks.

#include <cstdint>
#include <string>
#include <string_view>

#include "render/records/zone_records.h"

namespace qv::testing {

enum class GroundReader : std::uint8_t {
    Heights,        // GTD header and height section
    DetailTable,    // GTD header, detail table and names
    ColorTiles,     // TCT of a 33-sample zone
    DetailTiles,    // a GTT and its BC1 cache, as the detail loader reads them
    TileLayers,     // TLT of a 33-sample zone, plain or through the codec
    Bc1Cache,       // the BC1 cache of the fixture GTT
    BakedShadow,    // KSB1 of a 33-sample zone
    StaticShadow,   // KSB2 of the fixture zone
    GrassMetadata,  // the grass metadata over the fixture terrain
    TerrainBase,    // the terrain base bitmap
    Count,
};

void writeGroundSeed(GroundReader reader, std::string_view name, std::string_view file);
void writeLoginSeed(std::string_view name, std::string_view scene, std::string_view grassMasks);

// The fixture the grass and cache seeds are read against: a 33-sample zone
// named "fuzz" whose detail table names two tiles of "terrain/fuzz.gtt".
inline constexpr const char* kFixtureZone = "fuzz";
inline constexpr const char* kFixtureGtt = "terrain/fuzz.gtt";
render::TerrainData fixtureTerrain();
// The fixture GTT: two small DXT1 tiles.
std::string fixtureGtt();

}  // namespace qv::testing
