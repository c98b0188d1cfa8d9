#pragma once

#include <cstdint>
#include <string>

#include "assets/items/id_range_index.h"

namespace qv::core {

class AssetSource;
struct ItemRow;

// "live/equipment-rules.bin": 16-byte big-endian records keyed by ascending
// item id, kept as the file's bytes and read in place.
class EquipmentRules {
public:
    EquipmentRules() = default;
    // Validates the whole file; throws AssetError.
    explicit EquipmentRules(std::string fileBytes);

    std::int32_t count() const { return count_; }

    // Copies the item's rule into the row (or records that it has none) and
    // marks the row's details as loaded.
    void apply(ItemRow& row) const;

private:
    std::string bytes_;  // the whole file
    std::int32_t count_ = 0;
    IdRangeIndex ids_;
};

EquipmentRules loadEquipmentRules(const AssetSource& source);

}  // namespace qv::core
