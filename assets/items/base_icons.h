#pragma once

#include <cstdint>
#include <unordered_map>

namespace qv::core {

class AssetSource;

// Item id -> icon number, for items whose compact row leaves the icon 0.
using BaseIcons = std::unordered_map<std::uint64_t, std::int32_t>;

// Reads "live/lumora-base-icons.tsv"; a missing file gives an empty table
// (logged), a broken one throws AssetError.
BaseIcons loadBaseIcons(const AssetSource& source);

}  // namespace qv::core
