#include "core/text/date_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>

namespace {

using qv::core::isValidDateTime;
using qv::core::wholeSecondsBetween;

TEST(DateTimeTest, ValidDateTimes) {
    for (const char* text : {"2024-02-29 23:59:59", "2000-02-29 00:00:00", "0001-01-01 00:00:00", "2023-12-31 12:30:45"}) {
        EXPECT_TRUE(isValidDateTime(text)) << text;
    }
    for (const char* text : {"2023-02-29 10:00:00", "1900-02-29 10:00:00", "2023-13-01 10:00:00", "2023-04-31 10:00:00",
                             "2023-01-01 24:00:00", "2023-01-01 10:60:00", "2023-01-01 10:00:60", "2023-01-01T10:00:00",
                             "0000-01-01 10:00:00", "2023-00-10 10:00:00", "2023-01-00 10:00:00", "2023-01-01 10:00:0",
                             "2023-01-01 10:00:000", "2023/01/01 10:00:00", "+023-01-01 10:00:00"}) {
        EXPECT_FALSE(isValidDateTime(text)) << text;
    }
}

TEST(DateTimeTest, LocalDateNumberUsesTheLocalZone) {
    const char* saved = std::getenv("TZ");
    const std::string savedZone = saved ? saved : "";
    setenv("TZ", "UTC", 1);
    tzset();
    // 2026-03-15 23:30:00 UTC
    EXPECT_EQ(qv::core::localDateNumber(1773617400), 20260315);
    setenv("TZ", "Europe/Istanbul", 1);  // UTC+3: already the next day
    tzset();
    EXPECT_EQ(qv::core::localDateNumber(1773617400), 20260316);
    if (saved) {
        setenv("TZ", savedZone.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

TEST(DateTimeTest, WholeSecondsBetweenRoundsUpAndSaturates) {
    EXPECT_EQ(wholeSecondsBetween(10.1, 10), 1);
    EXPECT_EQ(wholeSecondsBetween(10, 10), 0);
    EXPECT_EQ(wholeSecondsBetween(5, 10), 0);
    EXPECT_EQ(wholeSecondsBetween(std::nan(""), 0), 0);
    EXPECT_EQ(wholeSecondsBetween(1e19, 0), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(wholeSecondsBetween(-1e19, 0), 0);
    EXPECT_EQ(wholeSecondsBetween(std::numeric_limits<double>::infinity(), 0), std::numeric_limits<std::int64_t>::max());
}

}  // namespace
