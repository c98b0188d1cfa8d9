#include "session/trade/merchant_state.h"

#include <gtest/gtest.h>

#include "session/itemorigin/item_origin.h"

namespace qv::core {
namespace {

TEST(MerchantStateTest, FreshStateHoldsItsConstructionValues) {
    MerchantState merchant(nullptr);
    EXPECT_TRUE(merchant.listEnabled);
    for (const MerchantState::RegionSlot& slot : merchant.regions) {
        EXPECT_EQ(slot.stall, -1);
        EXPECT_EQ(slot.region, 0);
        EXPECT_EQ(slot.ownerKey, 0u);
    }
    EXPECT_EQ(merchant.selectedRegion, -2);
    EXPECT_EQ(merchant.selectedStall, -1);
    EXPECT_EQ(merchant.pageSize, 26);
    EXPECT_EQ(merchant.hoveredRegion, -1);
    EXPECT_EQ(merchant.listRequestTime, -100.0);
    EXPECT_EQ(merchant.lastRefresh, -1.0);
    EXPECT_EQ(merchant.refreshInterval, 2.0);
    EXPECT_EQ(merchant.selectedEntry, -1);
    EXPECT_EQ(merchant.pendingStallId, -1);
    EXPECT_EQ(merchant.previewRequestTime, -100.0);
    EXPECT_EQ(merchant.revision, 0u);
    for (const MerchantState::Entry& entry : merchant.entries) EXPECT_EQ(entry.item, nullptr);
    EXPECT_FALSE(merchant.shown.has_value());
}

TEST(MerchantStateTest, ResetForgetsTheShownStallOnce) {
    MerchantState merchant(nullptr);
    const auto stallOrigin = merchant.context.bind(0, 0);
    const auto previewOrigin = merchant.context.bind(1, 11);
    merchant.shownStallId = 44;
    merchant.selectedEntry = 3;
    merchant.selectedCount = 9;
    merchant.entries[2].price = 1500;
    merchant.entries[2].item = std::make_shared<const Item>();
    merchant.shown = MerchantState::ShownStall{};
    merchant.seenStalls.insert(44);
    merchant.recentStalls.push_back(44);
    merchant.recentIndex[44] = merchant.recentStalls.begin();
    merchant.statusSerial = 5;
    merchant.purchaseSerial = 6;
    merchant.statusText = "Bought";
    merchant.pendingStallId = 12;

    merchant.reset();
    EXPECT_EQ(merchant.revision, 1u);
    EXPECT_FALSE(stallOrigin->alive.load());
    EXPECT_FALSE(previewOrigin->alive.load());
    EXPECT_EQ(merchant.context.owner(0, 0), nullptr);
    EXPECT_EQ(merchant.shownStallId, 0u);
    EXPECT_EQ(merchant.selectedEntry, -1);
    EXPECT_EQ(merchant.selectedCount, 0u);
    EXPECT_EQ(merchant.entries[2].price, 0);
    EXPECT_EQ(merchant.entries[2].item, nullptr);
    EXPECT_FALSE(merchant.shown.has_value());
    EXPECT_TRUE(merchant.seenStalls.empty());
    EXPECT_TRUE(merchant.recentStalls.empty());
    EXPECT_TRUE(merchant.recentIndex.empty());
    EXPECT_EQ(merchant.statusSerial, 0u);
    EXPECT_EQ(merchant.purchaseSerial, 0u);
    EXPECT_TRUE(merchant.statusText.empty());
    // The request in flight is not the shown stall's business.
    EXPECT_EQ(merchant.pendingStallId, 12);
}

TEST(MerchantStateTest, DestroyingTheStateMakesBoundOriginsStale) {
    std::shared_ptr<ItemOriginOwner> owner;
    {
        MerchantState merchant(nullptr);
        owner = merchant.context.bind(0, 5);
    }
    EXPECT_FALSE(owner->alive.load());
}

TEST(MerchantStateTest, PreviewStartsWithTwelveEmptyEntries) {
    const auto preview = std::make_shared<const MerchantState::PreviewData>();
    EXPECT_EQ(preview->stallId, 0u);
    ASSERT_EQ(preview->entries.size(), 12u);
    for (const MerchantState::Entry& entry : preview->entries) EXPECT_EQ(entry.item, nullptr);
    EXPECT_EQ(preview->context.owner(0, 0), nullptr);
}

}  // namespace
}  // namespace qv::core
