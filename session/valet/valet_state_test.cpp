#include "session/valet/valet_state.h"

#include <ctime>

#include <gtest/gtest.h>

#include "session/services/state_services.h"

namespace qv::core {
namespace {

TEST(ValetStateTest, NewStateHoldsItsConstructionValues) {
    ValetState valet(nullptr);
    EXPECT_EQ(valet.partyData, std::vector<std::uint8_t>(100, 0));
    ASSERT_NE(valet.profile, nullptr);
    EXPECT_TRUE(valet.profile->enabled);
    EXPECT_FALSE(valet.running.load());
    EXPECT_EQ(valet.follow.targetId, -1);
    EXPECT_EQ(valet.stateReplyId, -1);
    EXPECT_EQ(valet.partyReplyId, -1);
    EXPECT_EQ(valet.lastTeleport, -1);
    EXPECT_EQ(valet.pausedAt, -1);
    EXPECT_EQ(valet.services, &StateServices::defaults());
    EXPECT_FALSE(static_cast<bool>(valet.onStopped));
    valet.onActor(5, true);   // does nothing until someone listens
}

TEST(ValetStateTest, ClockCountsCalendarSeconds) {
    const ValetState valet(nullptr);
    const std::int64_t before = std::time(nullptr);
    const std::int64_t seconds = valet.now();
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, before + 2);
}

TEST(ValetStateTest, SnapshotReportsRunningOnlyWhileNotStopping) {
    struct Case {
        bool running;
        bool stopping;
        bool expected;
    };
    for (const Case& c : {Case{false, false, false}, Case{true, false, true}, Case{true, true, false},
                          Case{false, true, false}}) {
        ValetState valet(nullptr);
        valet.running = c.running;
        valet.stopping = c.stopping;
        valet.mode = 2;
        valet.kills = 31;
        valet.deaths = 4;
        valet.statusText = "Hunting";
        const ValetState::Status status = valet.snapshot();
        EXPECT_EQ(status.running, c.expected);
        EXPECT_EQ(status.mode, 2u);
        EXPECT_EQ(status.statusText, "Hunting");
        EXPECT_EQ(status.kills, 31u);
        EXPECT_EQ(status.deaths, 4u);
    }
}

TEST(ValetStateTest, ApplyCopiesTheOptions) {
    ValetState valet(nullptr);
    ValetState::Options options;
    options.profileName = "Farm";
    options.skills = {101, 102};
    options.supplyItems = {389010000};
    valet.apply(options);
    EXPECT_EQ(valet.options, options);
    options.skills.clear();
    EXPECT_EQ(valet.options.skills.size(), 2u);
}

}  // namespace
}  // namespace qv::core
