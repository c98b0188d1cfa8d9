#include "session/services/state_services.h"

#include <gtest/gtest.h>

#include "session/gamelog/game_log.h"
#include "session/services/state_clock.h"

namespace qv::core {
namespace {

TEST(StateServicesTest, DefaultRecordPostsNothingAndKnowsNoCatalog) {
    const StateServices& services = StateServices::defaults();
    EXPECT_EQ(services.log, nullptr);
    EXPECT_EQ(services.itemCatalog(), nullptr);
    services.addSystem("ignored", StateServices::kRefusalColour, 0, 0);
    EXPECT_EQ(&services, &StateServices::defaults());
}

TEST(StateServicesTest, SystemLinesGoToTheLogItPointsAt) {
    GameLog log;
    StateServices services;
    services.log = &log;
    services.addSystem("Completed", StateServices::kItemColour, 2, -5);
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "Completed");
    EXPECT_EQ(lines[0].kind, GameLog::kSystemKind);
    EXPECT_EQ(lines[0].colour, StateServices::kItemColour);
    EXPECT_EQ(lines[0].icon, -5);
}

TEST(StateServicesTest, ItemsWithoutCatalogAreDescribedByTheirId) {
    StateServices services;
    services.catalog = [] { return static_cast<const ItemCatalog*>(nullptr); };
    struct Case {
        std::int64_t id;
        std::int64_t count;
        const char* expected;
    };
    for (const Case& c : {Case{150, 1, "150"}, Case{150, 2, "150 \u00D72"}, Case{-42, 1, "-42"},
                          Case{7, 0, "7"}, Case{900000000, 12, "900000000 \u00D712"}}) {
        EXPECT_EQ(services.describeItems(c.id, c.count), c.expected) << c.id << " x" << c.count;
    }
}

TEST(StateClockTest, SteadySecondsNeverGoBack) {
    const StateClock clock = steadySeconds;
    const double first = clock();
    const double second = clock();
    EXPECT_GE(second, first);
}

}  // namespace
}  // namespace qv::core
