#include "session/itemorigin/item_origin_state.h"

#include <gtest/gtest.h>

#include "session/itemorigin/item_origin.h"

namespace qv::core {
namespace {

TEST(ItemOriginStateTest, ResetStartsANewCycle) {
    ItemOriginState state;
    state.pending = true;
    state.pageCount = 3;
    state.activeRequestId = 9;
    state.rows.push_back({150, 7, "a", "b"});
    state.reset();
    EXPECT_EQ(state.owner->generation.load(), 1u);
    EXPECT_FALSE(state.pending);
    EXPECT_EQ(state.pageCount, 0);
    EXPECT_EQ(state.activeRequestId, 0u);
    EXPECT_TRUE(state.rows.empty());
    EXPECT_EQ(state.requestCount, 1u);
    EXPECT_TRUE(state.armed);
    EXPECT_EQ(state.status, 0);
}

TEST(ItemOriginStateTest, ResetAtTheRequestLimitStopsTheService) {
    ItemOriginState state;
    state.requestCount = 0xFFFFFFFFu;
    state.armed = true;
    state.reset();
    EXPECT_EQ(state.status, ItemOriginState::kStopped);
    EXPECT_EQ(state.statusText, "Item origin request limit reached; reconnect to retry.");
    EXPECT_FALSE(state.armed);
    EXPECT_EQ(state.owner->generation.load(), 2u);
    EXPECT_EQ(state.requestCount, 0xFFFFFFFFu);
}

TEST(ItemOriginStateTest, StartsUnboundAndUnarmed) {
    const ItemOriginState state;
    EXPECT_EQ(state.zone, -1);
    EXPECT_EQ(state.characterId, -1);
    EXPECT_TRUE(state.owner->alive.load());
    EXPECT_FALSE(state.armed);
}

}  // namespace
}  // namespace qv::core
