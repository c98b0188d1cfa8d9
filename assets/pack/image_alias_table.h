#pragma once

#include <string_view>

#include "assets/pack/pak_asset_source.h"

namespace qv::core {

// Path of the image alias table inside the packs.
inline constexpr const char* kImageAliasTablePath = "live/image-aliases.bin";

// Reads a "QVIMG001" table: each record names a lookup digest (the alias)
// that is to resolve to a stored version 2 entry (the target). Returns alias
// -> the target's entry, with every target taken from `stored` and no alias
// used as a target. Throws AssetError; nothing is returned unless the whole
// table is valid.
PackEntryMap readImageAliasTable(std::string_view content, const PackEntryMap& stored);

}  // namespace qv::core
