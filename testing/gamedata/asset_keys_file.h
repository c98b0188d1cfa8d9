#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qv::testing {

using AssetKeyBytes = std::array<std::uint8_t, 16>;

// "live/asset-keys.bin" as stored: magic, texture key, tile layer key, and
// anything in `tail` after them.
struct AssetKeysFile {
    std::string magic = "QVKEYS01";
    AssetKeyBytes textureKey{};
    AssetKeyBytes tileLayerKey{};
    std::string tail;
};

std::string writeAssetKeysFile(const AssetKeysFile& file);

}  // namespace qv::testing
