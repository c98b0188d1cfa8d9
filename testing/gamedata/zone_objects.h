#pragma once

// What stands on the mini world's "vezezoz" map: its object file (shapes,
// parts, collision triangles), the meshes and object textures it names with
// a DDS replacement, the water section of its terrain file, its map effect
// bundles and placements, and its clan flag anchors. The scenes the ground
// queries are asked about (a bridge deck, a wall, a two-storey building) sit
// on the flat plateau of the map's ground, and the values a test compares
// against are decided here.

#include <string>
#include <utility>
#include <vector>

#include "testing/fixtures/catalog_files.h"
#include "testing/gamedata/objects.h"
#include "testing/gamedata/zone_files.h"

namespace qv::testing {

struct MiniWorld;

struct ZoneObjects {
    std::string map;
    float plateauHeight = 0;  // the ground under every scene

    OpdSpec objects;
    // The meshes and textures the world's lists get: object textures first
    // (the first has a DDS replacement made from exactly its bytes), then
    // the water's and the effects'.
    std::vector<std::pair<std::string, ProgressiveMesh>> meshes;
    std::vector<std::string> texturePaths;
    std::string replacementPayload;
    // A mesh the map's data lacks and its filter tolerates.
    std::string missingMesh;

    WaterSectionSpec water;
    std::vector<std::pair<std::string, MapFxBundleSpec>> bundles;
    OpdSubSpec placements;
    FlagListSpec flags;

    // What the object file gives.
    int shapes = 0;
    int parts = 0;
    int meshCount = 0;
    int batches = 0;
    // Where the scenes stand (world x, z) and their heights.
    float bridgeX = 0, bridgeZ = 0, deckHeight = 0;
    float wallX = 0, wallZ = 0;
    float buildingX = 0, buildingZ = 0, lowerFloor = 0, roof = 0;
    // The water's vertex counts as drawn, river then pond.
    std::size_t riverVertices = 0;
    std::size_t pondVertices = 0;
};

// The objects of the "vezezoz" map over its plateau height.
ZoneObjects vezezozObjects(float plateauHeight, std::uint32_t seed);

// The zone's own files by data path: object file, placements, flag list,
// bundles, the replacement and its index (meshes and textures are in the
// world's lists).
void addZoneObjectFiles(DataFiles& files, const MiniWorld& world, const ZoneObjects& zone);

}  // namespace qv::testing
