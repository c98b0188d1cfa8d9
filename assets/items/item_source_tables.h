#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "assets/items/item_row.h"

namespace qv::core {

class AssetSource;

// The two text tables that describe items the compact table lacks:
// "live/item-source.tsv" (base rows) and "live/item-extensions.tsv"
// (variants of a base item). Read-only after loading.
struct ItemSourceTables {
    using ExtensionKey = std::array<std::int64_t, 3>;  // columns 0, 1 and 3

    // Base rows by column 0, every column kept (column 0 included).
    std::unordered_map<std::int64_t, std::vector<std::string>> sources;
    // Extension rows by (column 0, column 1, column 3); columns 1 to the end.
    std::map<ExtensionKey, std::vector<std::string>> extensions;
    // Rows that users of the tables resolved, by item key; empty after loading.
    std::unordered_map<std::int32_t, std::shared_ptr<const ItemRow>> resolved;

    // Loads both files; throws AssetError.
    explicit ItemSourceTables(const AssetSource& source);

    // A row for an item these tables describe (its base row plus, for a
    // non-zero suffix, its extension row), or null. Throws on a broken row.
    std::shared_ptr<ItemRow> rowFor(std::uint64_t id) const;
    // rowFor with every failure turned into null.
    std::shared_ptr<ItemRow> findRow(std::uint64_t id) const;
};

}  // namespace qv::core
