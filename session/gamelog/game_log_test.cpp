#include "session/gamelog/game_log.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace qv::core {
namespace {

TEST(GameLogTest, KeepsTheNewestLinesOfEachKindOnly) {
    GameLog log;
    log.add(5, "other kind", 0xFF000000u, 0, 0);
    for (std::size_t i = 0; i < GameLog::kMaxLinesPerKind + 3; ++i) {
        log.addSystem("line " + std::to_string(i), 0xFFFF3B3Bu, 0, 0);
    }
    const auto system = log.lines(GameLog::kSystemKind);
    ASSERT_EQ(system.size(), GameLog::kMaxLinesPerKind);
    EXPECT_EQ(system.front().text, "line 3");
    EXPECT_EQ(system.back().text, "line 252");
    // The other kind's line was not pushed out by the system lines.
    const auto other = log.lines(5);
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(other[0].text, "other kind");
    EXPECT_EQ(log.size(), GameLog::kMaxLinesPerKind + 1);
}

TEST(GameLogTest, SystemLinesCarryTheirColourAndArguments) {
    GameLog log;
    log.addSystem("Bank action completed", 0xFF6565FFu, 2, -7);
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].kind, 0);
    EXPECT_EQ(lines[0].colour, 0xFF6565FFu);
    EXPECT_EQ(lines[0].style, 2);
    EXPECT_EQ(lines[0].icon, -7);
    EXPECT_EQ(lines[0].timeout, -1.0);
}

TEST(GameLogTest, ServerTimeIgnoresTimesThatAreNotUsable) {
    GameLog log;
    log.setServerTime(12.5);
    for (double bad : {-1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        log.setServerTime(bad);
        EXPECT_EQ(log.serverTime(), 12.5);
    }
    log.setServerTime(0.0);
    EXPECT_EQ(log.serverTime(), 0.0);
}

}  // namespace
}  // namespace qv::core
