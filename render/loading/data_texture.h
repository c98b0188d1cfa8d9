#pragma once

// The per-instance data of the batched draws: float RGBA records kept in CPU
// arrays and mirrored into 2D textures 1024 texels wide, record y x 1024 + x
// at texel (x, y). Each frame only the records appended since the last upload
// are sent. GL thread only.

#include <array>
#include <cstdint>
#include <vector>

namespace qv::render {

using DataRecord = std::array<float, 4>;
inline constexpr std::uint64_t kDataTextureWidth = 1024;

// Binds `texture` on unit GL_TEXTURE0 + `unit` (always), then sends the
// records from `first` on: the rest of first's row, the whole rows at once,
// then the last partial row.
void uploadDataTextureTail(std::int32_t texture, std::int32_t unit, const std::vector<DataRecord>& records,
                           std::uint64_t first);

}  // namespace qv::render
