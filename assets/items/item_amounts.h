#pragma once

#include <optional>
#include <string>

#include "assets/items/id_range_index.h"

namespace qv::core {

class AssetSource;
struct ItemRow;

// "live/item-amounts.bin": 8-byte big-endian records sorted by item id (the
// order is the file's promise; a file out of order is not refused), read in
// place.
class ItemAmounts {
public:
    ItemAmounts() = default;
    // Throws AssetError "ITEM amount metadata" unless the size is a multiple of 8.
    explicit ItemAmounts(std::string fileBytes);

    std::size_t count() const;

    // Once per row: copies the item's amount fields when it has a record and
    // marks the amounts as loaded either way.
    void apply(ItemRow& row) const;

private:
    std::string bytes_;
    // Present when the ids are strictly ascending.
    std::optional<IdRangeIndex> ids_;
};

ItemAmounts loadItemAmounts(const AssetSource& source);

}  // namespace qv::core
