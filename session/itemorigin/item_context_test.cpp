#include "session/itemorigin/item_context.h"

#include <gtest/gtest.h>

#include "testing/packets/packet_checks.h"
#include "protocol/feature/item_context_mismatch.h"
#include "session/itemorigin/item_origin.h"

namespace qv::core {
namespace {

TEST(ItemContextTest, ClearBagMakesOnlyThatSidesRecordsStale) {
    ItemContext context;
    ItemOriginData ownSide;
    ownSide.owner = context.bind(0, 5);
    ItemOriginData partnerSide;
    partnerSide.owner = context.bind(1, 5);
    ASSERT_TRUE(ownSide.live());

    context.clearBag(0);
    EXPECT_FALSE(ownSide.live());
    EXPECT_EQ(context.owner(0, 5), nullptr);
    EXPECT_TRUE(partnerSide.live());
}

TEST(ItemContextTest, ReleaseMarksTheOwnerNotAliveEvenWhileHeldElsewhere) {
    ItemContext context;
    const auto owner = context.bind(1, 41);
    context.release(1, 41);
    EXPECT_FALSE(owner->alive.load());
    EXPECT_EQ(context.owner(1, 41), nullptr);
}

TEST(ItemContextTest, PositionsOutsideTheTableAreRefused) {
    ItemContext context;
    for (auto [side, slot] : {std::pair{2, 0}, std::pair{-1, 0}, std::pair{0, 42}, std::pair{1, -1}}) {
        QV_EXPECT_PROTOCOL_ERROR(context.release(side, slot), protocol::kItemContextMismatch, 0);
    }
    QV_EXPECT_PROTOCOL_ERROR(context.clearBag(2), protocol::kItemContextMismatch, 0);
}

}  // namespace
}  // namespace qv::core
