#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "assets/armor/cospre_bonuses.h"

namespace qv::core {

// What every reader knows about one item. The item catalog creates a row
// with these defaults, fills it from the compact item table and completes it
// from the smaller item tables under its lock before handing it out; readers
// only ever see std::shared_ptr<const ItemRow>.
struct ItemRow {
    std::uint64_t id = 0;

    // From the item amounts table or the combat catalog's potion table.
    std::int32_t amountValue = -1;
    std::int32_t amountExtra = 0;
    bool amountLoaded = false;

    // Columns 0-3 of the compact item table.
    std::int32_t icon = 0;
    std::int32_t amountKind = 0;
    std::int32_t column2 = 0;
    std::int32_t potionSkillId = 0;

    // Equipment rule fields.
    std::int32_t ruleValue = 255;
    std::int32_t ruleExtra = 0;
    bool equipmentRuleFound = true;
    bool detailsLoaded = false;

    std::array<std::int32_t, 6> columns4to9{};    // columns 4-9
    std::array<std::int32_t, 40> detailValues{};  // columns 10-49

    std::shared_ptr<const CospreBonus> costumeBonus;

    std::string name;        // column 50
    std::string detailText;  // column 51
    std::string badge;
};

// The durability a new item of this row starts with. No table names the
// column that holds it; column 19 (detail value 9, which an equipment rule
// may overwrite) is our choice, made here once for every reader.
inline constexpr int kDurabilityColumn = 19;
inline std::int32_t newItemDurability(const ItemRow& row) { return row.detailValues[kDurabilityColumn - 10]; }

}  // namespace qv::core
