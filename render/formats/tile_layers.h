#pragma once

// A zone's TLT file: 32 x 32-pixel tiles painted over single terrain cells,
// grouped by 8 x 8-cell patch, packed into one square atlas.
//
//   version       int32, 0
//   patch index   one int32 record address per patch (0 = no tiles)
//   records       count C (0-64), then C x (local x, local z, stream texture)
//
// Records may be shared by several patches, must not overlap and must cover
// every byte after the index. A file may also be stored through the asset
// codec (4 plain bytes, then RC4 blocks of 32 bytes, 31 for an odd length,
// keyed by the asset set's tile layer key): obfuscation, not protection.

#include <cstdint>
#include <string>
#include <vector>

#include "render/records/texture_image.h"

namespace m3 {

inline constexpr std::uint64_t kMaxTileLayerFileBytes = 134217728;  // 128 MiB
inline constexpr std::int32_t kMaxAtlasTiles = 16384;                // number 0 included

struct TileLayerAtlas {
    std::int32_t width = 0;  // both 32 * tilesPerRow
    std::int32_t height = 0;
    std::vector<std::uint8_t> pixels;  // RGBA8; number 0 is the transparent tile
    qv::render::SharedBytes source;
    std::vector<std::int32_t> cellTiles;  // index x * side + z; 0 = no tile
    std::int32_t tilesPerRow = 0;
    std::int32_t tileCount = 0;  // tiles are numbered 1 ... tileCount
    bool decoded = false;        // the file needed the codec
    std::int64_t payloadBytes = 0;
};

// The plain reading, else the reading after the codec. Throws
// std::runtime_error: "TLT codec missing plain prefix" for a file under 4
// bytes, else `name` + ": neither plain-v0 nor own asset-codec-v0 is valid;
// plain=[...]; decoded=[...]" with both failures (the second one "TLT codec
// key not installed" when the asset set's key is missing).
TileLayerAtlas loadTileLayers(std::vector<std::uint8_t> bytes, const std::string& name, std::int32_t side);

// The plain reading of `bytes` (left unchanged) for a terrain of `side`
// samples; every failure is `name` followed by its own text.
TileLayerAtlas parseTileLayers(const std::vector<std::uint8_t>& bytes, const std::string& name, std::int32_t side);

// Applies the asset codec in place (it is its own inverse).
void decodeTileLayerCodec(std::vector<std::uint8_t>& bytes);

}  // namespace m3
