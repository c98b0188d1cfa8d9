#include "session/ranking/zone_rank_state.h"

#include <gtest/gtest.h>

namespace qv::core {
namespace {

TEST(ZoneRankStateTest, NewStateHasNoTableAndAskedLongAgo) {
    ZoneRankState rank(nullptr);
    EXPECT_EQ(rank.current, nullptr);
    EXPECT_EQ(rank.requestTime, -9.0);
    EXPECT_EQ(rank.revision, 0u);
    // The dispatcher locks it while it already holds the hub's lock, and the
    // handler may lock it again.
    const std::lock_guard<std::recursive_mutex> outer(rank.mutex);
    const std::lock_guard<std::recursive_mutex> inner(rank.mutex);
}

}  // namespace
}  // namespace qv::core
