#include "core/text/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <tuple>

#include "testing/support/turkish_locale.h"

namespace {

using qv::core::formatFloat;
using qv::core::formatNumber;
using qv::core::text::formatGrouped;

TEST(FormatTest, FormatNumberRoundsOnShortestDigits) {
    const std::tuple<double, int, const char*> cases[] = {
        {0.125, 2, "0.13"},
        {2.675, 2, "2.68"},
        {9.995, 2, "10.00"},
        {1234.5, 0, "1235"},
        {-0.001, 2, "0.00"},
        {-1.5, 1, "-1.5"},
        {1e20, 0, "100000000000000000000"},
        {3, -1, "3"},
        {0, 3, "0.000"},
        {-0.0, 0, "0"},
        {0.0001234, 6, "0.000123"},
        {0.1, 20, "0.10000000000000000000"},
        {999.96, 1, "1000.0"},
        {-999.96, 1, "-1000.0"},
        {5e-324, 2, "0.00"},
    };
    for (const auto& [x, decimals, text] : cases) {
        EXPECT_EQ(formatNumber(x, decimals), text) << x << " " << decimals;
    }
    EXPECT_EQ(formatNumber(std::numeric_limits<double>::max(), 0), "17976931348623157" + std::string(292, '0'));
    EXPECT_EQ(formatNumber(std::nan(""), 2), "NaN");
    EXPECT_EQ(formatNumber(std::numeric_limits<double>::infinity(), 2), "Infinity");
    EXPECT_EQ(formatNumber(-std::numeric_limits<double>::infinity(), 2), "-Infinity");
}

TEST(FormatTest, FormatGroupedByThrees) {
    EXPECT_EQ(formatGrouped(1234567, ','), "1,234,567");
    EXPECT_EQ(formatGrouped(-1000, '.'), "-1.000");
    EXPECT_EQ(formatGrouped(999, ','), "999");
    EXPECT_EQ(formatGrouped(0, ','), "0");
    EXPECT_EQ(formatGrouped(-100, ','), "-100");
    EXPECT_EQ(formatGrouped(std::numeric_limits<std::int64_t>::min(), ','), "-9,223,372,036,854,775,808");
}

// "%f" of the C locale, also while the process runs under a locale that
// writes decimal commas.
TEST(FormatTest, FormatFloatIsTheCLocalesFixedNotation) {
    const double values[] = {0.0, -0.0, 1.0, 0.1, 2.5e-7, 1.0000005, -3.4028234663852886e38, 123456.789, 1e20};
    for (double value : values) {
        char expected[400];
        std::snprintf(expected, sizeof expected, "%f", value);
        const qv::testing::TurkishLocale turkish;
        EXPECT_EQ(formatFloat(value), expected) << value;
    }
    EXPECT_EQ(formatFloat(1.5), "1.500000");
}

}  // namespace
