#include "core/json/decimal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace qv::core::json {
namespace {

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(JsonDecimal, PrefixConversionMatchesStrtodBitForBit) {
    const char* fixed[] = {
        "0", "-0", "1", "-1", "0.1", "0.3", "123.456", "-98.7654321", "1e22", "1e23", "9007199254740993",
        "18446744073709551615", "18446744073709551616", "1234567890123456789", "4.9e-324", "2.2250738585072014e-308",
        "1.7976931348623157e308", "1e309", "-1e-400", "0.000001", "1.", ".5", "+1", "1-2", "--5", "-", "e5", "1e",
        "1e+", "1e-5", "00000000000000000000012", "0.10000000000000000000001", "3.14159265358979323846",
    };
    for (const char* text : fixed) {
        EXPECT_TRUE(sameBits(decimalPrefix(text), std::strtod(text, nullptr))) << text;
    }

    // Random runs over the number alphabet, biased toward plausible shapes.
    std::mt19937 random(20261217);
    const std::string alphabet = "0123456789+-.eE";
    const std::string digits = "0123456789";
    for (int i = 0; i < 50000; ++i) {
        std::string text;
        const int length = 1 + static_cast<int>(random() % 24);
        const bool plausible = random() % 2 == 0;
        for (int j = 0; j < length; ++j) {
            const std::string& from = plausible && j != length / 2 ? digits : alphabet;
            text.push_back(from[random() % from.size()]);
        }
        ASSERT_TRUE(sameBits(decimalPrefix(text), std::strtod(text.c_str(), nullptr))) << text;
    }
}

TEST(JsonDecimal, WholeTextConversion) {
    double value = 0;
    EXPECT_TRUE(decimalWhole("12", value));
    EXPECT_EQ(value, 12);
    EXPECT_TRUE(decimalWhole(" 2.5", value));
    EXPECT_EQ(value, 2.5);
    EXPECT_FALSE(decimalWhole("12 ", value));
    EXPECT_FALSE(decimalWhole("", value));
    EXPECT_FALSE(decimalWhole("abc", value));
    EXPECT_FALSE(decimalWhole(std::string("1\0", 2), value));
}

}  // namespace
}  // namespace qv::core::json
