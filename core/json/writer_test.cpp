#include "core/json/writer.h"

#include <gtest/gtest.h>

#include <string>

#include "core/json/reader.h"
#include "testing/support/seeds.h"

namespace qv::core::json {
namespace {

TEST(JsonWriter, WritesNumbersFromTheirText) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"1.0", "1"},       {"1e3", "1000"},     {"2.50", "2.50"},  {"007", "007"},
        {"1e400", "1e400"}, {"1e19", "1e19"},    {"-0.0", "0"},     {"0.10", "0.10"},
        {"-2.0e1", "-20"},  {"+1", "+1"},        {"1-2", "1-2"},    {"-9223372036854775808.0", "-9223372036854775808"},
        {"9223372036854775808.0", "9223372036854775808.0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(write(parseText(c.in)), c.out) << c.in;
    }
}

TEST(JsonWriter, QuotesOnlyControlBytesAndSpecials) {
    EXPECT_EQ(quote("\t/\x01"), "\"\\t\\/\\u0001\"");
    EXPECT_EQ(quote("\b\f\n\r\"\\"), "\"\\b\\f\\n\\r\\\"\\\\\"");
    EXPECT_EQ(quote(std::string("\x00\x1f\x7f", 3)), "\"\\u0000\\u001f\x7f\"");
    EXPECT_EQ(quote("çağ \xF0\x9F\x98\x80"), "\"çağ \xF0\x9F\x98\x80\"");
    EXPECT_EQ(quote(""), "\"\"");
}

TEST(JsonWriter, WritesCompactTextInMemberOrder) {
    EXPECT_EQ(write(parseText(R"( { "b" : 1 , "a" : [ true , null , "x" ] } )")), R"({"b":1,"a":[true,null,"x"]})");
    EXPECT_EQ(write(parseText(R"({"a":1,"b":2,"a":3})")), R"({"a":3,"b":2})");
    EXPECT_EQ(write(parseText("{}")), "{}");
    EXPECT_EQ(write(parseText("[]")), "[]");
    EXPECT_EQ(write(Value()), "null");
}

TEST(JsonWriter, WrittenTextReadsBackToTheSameText) {
    const std::string text =
        R"({"k\"ey":"tab\there","u":"\u00e7\uD83D\uDE00","n":[1.5,-0,1e2,{"deep":[[["x"]]]}],"ctl":"\u0001\/"})";
    const std::string once = write(parseText(text));
    EXPECT_EQ(write(parseText(once)), once);
    EXPECT_EQ(parseText(once).getString("k\"ey"), "tab\there");
    qv::testing::writeSeed("json_reader", "round_trip", text);
}

}  // namespace
}  // namespace qv::core::json
