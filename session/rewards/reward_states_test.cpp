#include <gtest/gtest.h>

#include "session/rewards/level_gift_state.h"
#include "session/rewards/lottery_state.h"
#include "session/rewards/wheel_state.h"

namespace qv::core {
namespace {

TEST(RewardStatesTest, RequestsStartLongAgoAndNothingIsOwned) {
    const LevelGiftState gift(nullptr);
    EXPECT_EQ(gift.requestTime, -100.0);
    EXPECT_EQ(gift.claimedLevels, 0u);

    const LotteryState lottery(nullptr);
    EXPECT_EQ(lottery.requestTime, -100.0);
    EXPECT_EQ(lottery.tickets, 0);
    for (const LotteryState::Prize& prize : lottery.prizes) EXPECT_EQ(prize.itemId, 0);

    const WheelState wheel(nullptr);
    EXPECT_EQ(wheel.requestTime, -100.0);
    EXPECT_FALSE(wheel.spinPending);
}

}  // namespace
}  // namespace qv::core
