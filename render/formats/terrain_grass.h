#pragma once

// Grass of a zone's ground. "live/terrain-grass-v1.bin" holds one grass map
// per zone: a palette and one 128-byte material per detail tile of the zone's
// GTD, in table order. The loader proves the zone's map was generated from
// the detail table just loaded and cuts the ground into 4 x 4-cell blocks,
// keeping a compact record of each block with grass for the grass pass.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "render/formats/asset_loader.h"
#include "render/records/zone_records.h"

namespace m3 {

inline constexpr const char* kTerrainGrassPath = "live/terrain-grass-v1.bin";
inline constexpr const char* kTerrainGrassMagic = "QVGRASS1";
inline constexpr std::uint64_t kMaxTerrainGrassBytes = 8388608;
inline constexpr std::size_t kGrassMaterialSlots = 1024;
inline constexpr std::size_t kGrassMaterialValues = 32;

// A 4 x 4-cell block with grass. Cell (bx + dx, bz + dz) is bit dz * 4 + dx of
// the mask. Row code dz lists the grass cells' dx of that row, two bits each
// from bit 0, with their number in bits 8 and up.
struct GrassBlock {
    float origin[3] = {};  // (4 * bx, 0, 4 * bz)
    float boundsMin[3] = {};
    float boundsMax[3] = {};
    std::uint16_t mask = 0;
    std::uint16_t maskAgain = 0;
    std::uint32_t rowCodes[4] = {};
    std::uint32_t cellCount = 0;
};

struct TerrainGrassData {
    std::int32_t side = 0;
    std::uint8_t floorComputed = 0;  // set by the grass floor computation
    bool isVezezoz = false;
    std::array<float, 8> palette{};
    // Slot k: the 32 setting values of detail tile k, stored as they are.
    std::array<std::array<std::uint32_t, kGrassMaterialValues>, kGrassMaterialSlots> materials{};
    std::vector<float> heights;
    std::vector<std::uint32_t> tileWords;
    std::vector<std::uint32_t> grassState;  // 2 * n * n words for the grass pass
    std::vector<GrassBlock> blocks;
};

// The grass of `terrain` (after loadDetailTerrain) from the map `mapName`, or
// null when no block has grass. `check` runs before each map, before material
// 0, 32, 64, ... and once per block; what it throws passes through, so a
// caller can abandon the load. Throws std::runtime_error on bad metadata.
std::shared_ptr<TerrainGrassData> loadTerrainGrass(const qv::render::TerrainData& terrain, const AssetLoader& loader,
                                                   const std::string& mapName, const std::function<void()>& check);

}  // namespace m3
