#pragma once

// A zone's ground: the height section of its GTD, the colour tiles of its TCT
// and its baked ".shadow", read into a TerrainData; and the two ground queries
// the whole engine uses.
//
// Call order for one zone: loadTerrainTct, then loadDetailTerrain
// (detail_terrain.h), then loadTerrainGrass (terrain_grass.h), all on the
// loading thread. A record must not be queried while it is being loaded;
// queries of a loaded record only read, so any number may run at once.

#include <cstdint>
#include <string>

#include "render/formats/asset_loader.h"
#include "render/formats/byte_reader.h"
#include "render/records/zone_records.h"

namespace m3 {

using qv::render::TerrainData;

// Replaces `terrain` with the zone's: heights and tile words from the GTD,
// the colour image from the TCT (t x t tiles of 128 x 128, t = (n - 1) / 32,
// alpha forced to 255), the baked shadow (empty when the ".shadow" next to
// the GTD is missing or unusable) and the coarse mesh. Throws
// std::runtime_error; the record then holds what was read so far.
void loadTerrainTct(TerrainData& terrain, const AssetLoader& loader, const std::string& gtdPath,
                    const std::string& tctPath);

// The header and height section of the GTD in `reader` into `terrain`: size,
// heights, tile words, minHeight and maxHeight (the first step of
// loadTerrainTct, on its own for measurements).
void readTerrainHeights(TerrainData& terrain, ByteReader& reader);

// The ground height under (x, z), clamped to the grid, on the triangle the
// mesh draws there. "Invalid height query" for a grid under 2 samples or a
// coordinate that is not finite.
float heightAt(const TerrainData& terrain, float x, float z);

// The unit normal at sample (ix, iz), which must lie inside the grid.
V3 terrainNormalAt(const TerrainData& terrain, std::int32_t ix, std::int32_t iz);

// Rebuilds the coarse mesh (vertices, indices) from the heights; "Missing
// terrain samples" unless there are n * n of them, n >= 2.
void buildTerrainMesh(TerrainData& terrain);

}  // namespace m3
