#include "assets/items/item_row.h"

#include <gtest/gtest.h>

namespace qv::core {
namespace {

TEST(ItemRowTest, StartsWithTheDefaultsTheTablesExpect) {
    const ItemRow row;
    EXPECT_EQ(row.id, 0u);
    EXPECT_EQ(row.amountValue, -1);
    EXPECT_EQ(row.amountExtra, 0);
    EXPECT_FALSE(row.amountLoaded);
    EXPECT_EQ(row.ruleValue, 255);
    EXPECT_EQ(row.ruleExtra, 0);
    EXPECT_TRUE(row.equipmentRuleFound);
    EXPECT_FALSE(row.detailsLoaded);
    EXPECT_EQ(row.icon, 0);
    EXPECT_EQ(row.detailValues, (std::array<std::int32_t, 40>{}));
    EXPECT_EQ(row.costumeBonus, nullptr);
    EXPECT_TRUE(row.name.empty() && row.detailText.empty() && row.badge.empty());
}

}  // namespace
}  // namespace qv::core
