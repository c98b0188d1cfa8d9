#include "core/text/numbers.h"

#include "core/errors/asset_error.h"
#include "testing/support/error_text.h"
#include "testing/support/seeds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

using qv::core::AssetError;
using qv::core::parseDigitsAt;
using qv::core::parseFloat;
using qv::core::parseInt32;
using qv::core::parseInteger;

using qv::testing::errorText;

TEST(NumbersTest, ParseIntegerAcceptsStrictDecimals) {
    const std::pair<const char*, std::int64_t> cases[] = {
        {"0", 0},
        {"+7", 7},
        {"-0", 0},
        {"007", 7},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(parseInteger(text), value) << text;
        qv::testing::writeSeed("tsv", std::string("int-") + text, text);
    }
}

TEST(NumbersTest, ParseIntegerFailuresNameTheCell) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "Sayı değil: \"\""},
        {"12a", "Sayı değil: 12a"},
        {" 12", "Sayı değil:  12"},
        {"12 ", "Sayı değil: 12 "},
        {"-", "Sayı değil: -"},
        {"+", "Sayı değil: +"},
        {"-x", "Sayı değil: -x"},
        {"1.5", "Sayı değil: 1.5"},
        {"1,000", "Sayı değil: 1,000"},
        {"--1", "Sayı değil: --1"},
        {"9223372036854775808", "Sayı taşması: 9223372036854775808"},
        {"-9223372036854775809", "Sayı taşması: -9223372036854775809"},
        {"99999999999999999999x", "Sayı taşması: 99999999999999999999x"},
    };
    int seed = 0;
    for (const auto& [text, message] : cases) {
        EXPECT_EQ(errorText<AssetError>([&] { parseInteger(text); }), message) << text;
        qv::testing::writeSeed("tsv", "bad-int-" + std::to_string(seed++), text);
    }
}

TEST(NumbersTest, ParseInt32Range) {
    EXPECT_EQ(parseInt32("-2147483648"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(parseInt32("2147483647"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(errorText<AssetError>([] { parseInt32("2147483648"); }), "Sayı taşması: 2147483648");
    EXPECT_EQ(errorText<AssetError>([] { parseInt32("-2147483649"); }), "Sayı taşması: -2147483649");
    EXPECT_EQ(errorText<AssetError>([] { parseInt32("x"); }), "Sayı değil: x");
}

TEST(NumbersTest, ParseFloatCells) {
    const std::pair<const char*, float> cases[] = {
        {"1.5", 1.5f}, {" \t2.25\r\n", 2.25f}, {"3f", 3.0f}, {"-0.5D", -0.5f}, {"+4", 4.0f}, {"1e3", 1000.0f},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(parseFloat(text), value) << text;
        qv::testing::writeSeed("tsv", std::string("float-") + std::to_string(value), text);
    }
    EXPECT_EQ(errorText<AssetError>([] { parseFloat(" \t "); }), "Sayı değil: \"\"");
    EXPECT_EQ(errorText<AssetError>([] { parseFloat(" 1.5x "); }), "Sayı değil:  1.5x ");
    EXPECT_EQ(errorText<AssetError>([] { parseFloat("f"); }), "Sayı değil: f");
    EXPECT_EQ(errorText<AssetError>([] { parseFloat("1.5ff"); }), "Sayı değil: 1.5ff");
    EXPECT_EQ(errorText<AssetError>([] { parseFloat("+-1"); }), "Sayı değil: +-1");
    EXPECT_EQ(errorText<AssetError>([] { parseFloat("1,5"); }), "Sayı değil: 1,5");
}

TEST(NumbersTest, ParseDigitsAtReadsWidgetSuffixes) {
    EXPECT_EQ(parseDigitsAt("b_slot_12", 7), 12);
    EXPECT_EQ(parseDigitsAt("b_slot_12", 9), -1);
    EXPECT_EQ(parseDigitsAt("b_slot_12", 99), -1);
    EXPECT_EQ(parseDigitsAt("b_slot_1x", 7), -1);
    EXPECT_EQ(parseDigitsAt("s_1000009", 2), 1000009);
    EXPECT_EQ(parseDigitsAt("s_1000010", 2), -1);
    EXPECT_EQ(parseDigitsAt("s_10000100", 2), -1);
    EXPECT_EQ(parseDigitsAt("s_99999999999", 2), -1);
}

}  // namespace
