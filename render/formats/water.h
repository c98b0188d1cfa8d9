#pragma once

// A zone's rivers and ponds: the water section inside its GTD terrain file,
// behind the detail terrain data, turned into alpha-blended triangle grids
// with the depth of water over the terrain at each vertex. Two section
// layouts exist; the first (with section names and extras flags) is tried
// first. A zone without water of its own may borrow a donor zone's or get a
// generated "trench" sheet.
//
// Failures are std::runtime_error: "Unexpected embedded GTD lights", "River
// grid index count", "Pond grid triangle count", "Invalid water grid", the
// terrain count text, and the reader's texts under the file's path followed
// by " water".

#include <cstdint>
#include <string>
#include <vector>

#include "render/formats/byte_reader.h"
#include "render/formats/environment_load.h"

namespace m3 {

enum class WaterLayout {
    A,  // section names and extras flags before the rivers and the ponds
    B,  // neither
};

// Reads the water section at `offset` in the file at `path` with `layout`
// into the environment's water, rivers, ponds and textures.
void readEmbeddedWater(EnvironmentLoad& load, const std::string& path, std::uint64_t offset, WaterLayout layout);

// Layout A, else layout B over a reset water state; when both fail, the
// water state is reset and layout A's failure thrown.
void loadEmbeddedWater(EnvironmentLoad& load, const std::string& path, std::uint64_t offset);

// `count` file vertices (44 bytes each) with their depth over `terrain` (-1
// without a terrain grid).
std::vector<WaterVertex> readWaterVertices(ByteReader& reader, std::int32_t count, const TerrainData& terrain);

// Appends the textured grid of `width` columns over the vertices (row by
// row) to the environment's water.
void buildWaterGrid(EnvironmentLoad& load, const std::vector<WaterVertex>& vertices, std::int32_t width,
                    const std::string& textureName);

// The trench sheet's vertex at terrain sample (row, column).
WaterVertex trenchVertex(const TerrainData& terrain, std::int32_t row, std::int32_t column);

// Empties the water, the textures and the texture table, and the river and
// pond counts.
void resetWater(EnvironmentLoad& load);

// The zone's water: its own section at the terrain's tail offset (a failure
// propagates), else the donor zone's for "warfreezone_a_event2012", else the
// trench for "xmas_battle" and "xmas_event2018" (their failures are kept in
// waterDonorFailure).
void loadZoneWater(EnvironmentLoad& load, const std::string& zoneName);

}  // namespace m3
