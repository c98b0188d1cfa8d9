#pragma once

#include <cstdint>
#include <vector>

#include "render/formats/asset_loader.h"

namespace m3 {

// The key file of an asset set: the 8 bytes "QVKEYS01", the 16-byte key of
// version 7 textures, the 16-byte key of the tile layer codec, nothing more.
inline constexpr const char* kAssetKeysPath = "live/asset-keys.bin";
inline constexpr const char* kAssetKeysMagic = "QVKEYS01";

// Reads a key file and installs both keys into the process-wide format
// settings, keeping every other value. Fails with std::runtime_error named
// after kAssetKeysPath (truncation, trailing bytes, or ": not an asset key
// file") and installs nothing then. The start-up calls it before the first
// texture is read.
void installAssetKeys(std::vector<std::uint8_t> bytes);

// The same with the file read through the loader (its failures pass through).
void installAssetKeys(const AssetLoader& loader);

}  // namespace m3
