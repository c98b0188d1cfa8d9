#pragma once

#include <string>

namespace qv::core {

class AssetSource;
struct ItemRow;

// "live/item-amounts.bin": 8-byte big-endian records sorted by item id (the
// order is the file's promise; it is not checked), read in place.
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
};

ItemAmounts loadItemAmounts(const AssetSource& source);

}  // namespace qv::core
