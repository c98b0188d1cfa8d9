#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace qv::core {

class AssetSource;

struct ItemProc {
    std::int32_t kind = 0;     // 3 or 13
    std::int32_t minimum = 0;  // 1..100
    std::int32_t maximum = 0;  // minimum..100
    std::string text;
};

using ItemProcs = std::unordered_map<std::uint64_t, ItemProc>;

// Reads "live/item-procs.tsv"; a missing file gives an empty table (logged),
// a broken one throws AssetError.
ItemProcs loadItemProcs(const AssetSource& source);

}  // namespace qv::core
