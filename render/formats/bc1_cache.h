#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/formats/asset_loader.h"
#include "render/formats/byte_reader.h"
#include "render/records/texture_image.h"

namespace m3 {

// Folder of the precompressed detail tiles: the cache of GTT path P is this
// folder followed by P.
inline constexpr const char* kBc1CacheFolder = "live/terrain-bc1/v1/";
inline constexpr const char* kBc1CacheMagic = "LQBC1001";
// One tile's eight BC1 levels, 128 x 128 down to 1 x 1.
inline constexpr std::uint64_t kBc1TileBytes = 10936;

// The BC1 chains of a GTT's `textures` tiles, one entry per tile (null where
// the cache has none), when the cache "LQBC1001" was made from exactly the
// bytes of `gttReader` (read to its end, version 7 payloads deciphered);
// otherwise, and on any fault (no file, a stale digest, a bad record, a
// file above 44 + 10,937 bytes per tile), an empty vector. Never reports.
std::vector<qv::render::SharedBytes> loadBc1TerrainCache(const AssetLoader& loader, const std::string& gttPath,
                                                         ByteReader& gttReader, std::int32_t textures);

}  // namespace m3
