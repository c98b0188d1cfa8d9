#include <memory>
#include <utility>

#include <gtest/gtest.h>

#include "session/events/event_schedule_state.h"
#include "session/events/kill_assist_state.h"
#include "session/events/nexus_arena_world.h"

namespace qv::core {
namespace {

TEST(EventScheduleStateTest, NewStateWasNeverAsked) {
    const EventScheduleState schedule(nullptr);
    EXPECT_EQ(schedule.requestTime, -1e30);
    EXPECT_TRUE(schedule.schedule.entries.empty());
    EXPECT_EQ(schedule.schedule.round.surrenderYes, 0);
}

TEST(EventScheduleStateTest, RoundStateIsClearedTogether) {
    EventScheduleState::RoundState round;
    round.surrenderYes = 3;
    round.testDeadline = 99;
    round.progressGoal = 7;
    round.clear();
    EXPECT_EQ(round.surrenderYes, 0);
    EXPECT_EQ(round.testDeadline, 0u);
    EXPECT_EQ(round.progressGoal, 0);
}

TEST(NexusArenaWorldTest, MovingTakesTheRowsOver) {
    NexusArenaWorld source;
    source.zone = 31;
    source.teamScores[2] = 40;
    source.rows.push_back({1, 10, 500, "Arel"});
    const NexusArenaWorld moved(std::move(source));
    EXPECT_EQ(moved.zone, 31u);
    EXPECT_EQ(moved.teamScores[2], 40u);
    ASSERT_EQ(moved.rows.size(), 1u);
    EXPECT_EQ(moved.rows[0].name, "Arel");
    EXPECT_TRUE(source.rows.empty());
}

TEST(KillAssistStateTest, StartsWithoutEvents) {
    const KillAssistState narration;
    EXPECT_TRUE(narration.events.empty());
    EXPECT_EQ(narration.revision, 0u);
}

}  // namespace
}  // namespace qv::core
