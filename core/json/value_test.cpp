#include "core/json/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "core/json/reader.h"
#include "testing/support/error_text.h"
#include "testing/support/seeds.h"

namespace qv::core::json {
namespace {

using qv::testing::errorText;

const char* const kDocument = R"({
  "big": 3000000000, "exact": 9007199254740993, "nineteen": 1234567890123456789,
  "sci": 1e2, "huge": 1e30, "tiny": -1e30, "frac": -2.9, "price": 1.50,
  "s12": "12", "s12sp": "12 ", "yes": "yes", "TRUE": "TRUE", "False": "False",
  "flag": true, "one": 1, "nothing": null, "list": [1, "2.5", "x", null], "obj": {"k": "v"},
  "wrap": 4294967297
})";

class JsonValueTest : public ::testing::Test {
protected:
    void SetUp() override { qv::testing::writeSeed("json_reader", "accessors", kDocument); }
    const Value doc = parseText(kDocument);
};

TEST_F(JsonValueTest, IntegerAccessorsReadFromTheNumberText) {
    EXPECT_EQ(doc.getInt("big"), -1294967296);
    EXPECT_EQ(doc.getLong("big"), 3000000000);
    EXPECT_EQ(doc.getInt("wrap"), 1);
    EXPECT_EQ(doc.getLong("exact"), 9007199254740993);
    EXPECT_EQ(doc.getLong("nineteen"), 1234567890123456768);
    EXPECT_EQ(doc.getLong("sci"), 100);
    EXPECT_EQ(doc.getLong("huge"), INT64_MAX);
    EXPECT_EQ(doc.getLong("tiny"), INT64_MIN);
    EXPECT_EQ(doc.getLong("frac"), -2);
    EXPECT_EQ(doc.getLong("s12"), 12);
    EXPECT_EQ(errorText<JsonError>([&] { doc.getLong("s12sp"); }), "JSONObject[s12sp] is not a long.");
    EXPECT_EQ(errorText<JsonError>([&] { doc.getLong("flag"); }), "JSONObject[flag] is not a long.");
    EXPECT_EQ(errorText<JsonError>([&] { doc.getInt("obj"); }), "JSONObject[obj] is not an int.");
    EXPECT_EQ(errorText<JsonError>([&] { doc.getInt("missing"); }), "JSONObject[missing] not found.");
    EXPECT_EQ(doc.optLong("missing", 7), 7);
    EXPECT_EQ(doc.optLong("s12sp", 7), 7);
    EXPECT_EQ(doc.optInt("big", 0), -1294967296);
    EXPECT_EQ(doc.optInt("yes", -3), -3);
}

TEST_F(JsonValueTest, TypedLookupsNameKeyAndType) {
    EXPECT_EQ(doc.getObject("obj").getString("k"), "v");
    EXPECT_EQ(doc.getArray("list").size(), 4u);
    EXPECT_EQ(errorText<JsonError>([&] { doc.getObject("list"); }), "JSONObject[list] is not a JSONObject.");
    EXPECT_EQ(errorText<JsonError>([&] { doc.getArray("obj"); }), "JSONObject[obj] is not a JSONArray.");
    EXPECT_EQ(errorText<JsonError>([&] { doc.getArray("nope"); }), "JSONObject[nope] not found.");
    EXPECT_EQ(errorText<JsonError>([&] { doc.get("Flag"); }), "JSONObject[Flag] not found.");
    EXPECT_EQ(doc.optObject("obj"), &doc.getObject("obj"));
    EXPECT_EQ(doc.optObject("list"), nullptr);
    EXPECT_EQ(doc.optObject("missing"), nullptr);
    // A scalar behaves as an object without members.
    EXPECT_EQ(doc.get("one").find("x"), nullptr);
    EXPECT_EQ(doc.get("one").size(), 0u);
}

TEST_F(JsonValueTest, StringAccessorsGiveTheScalarText) {
    EXPECT_EQ(doc.getString("price"), "1.50");
    EXPECT_EQ(doc.getString("flag"), "true");
    EXPECT_EQ(doc.getString("list"), "");
    EXPECT_EQ(errorText<JsonError>([&] { doc.getString("nothing"); }), "JSONObject[nothing] not found.");
    EXPECT_EQ(doc.optString("nothing", "def"), "def");
    EXPECT_EQ(doc.optString("missing", "def"), "def");
    EXPECT_EQ(doc.optString("one", "def"), "1");
    EXPECT_EQ(doc.get("nothing").toString(), "null");
    EXPECT_EQ(doc.size(), doc.members.size());
    EXPECT_EQ(doc.get("s12").size(), 0u);
}

TEST_F(JsonValueTest, OptionalBooleanAndDouble) {
    EXPECT_TRUE(doc.optBoolean("flag", false));
    EXPECT_TRUE(doc.optBoolean("TRUE", false));
    EXPECT_FALSE(doc.optBoolean("False", true));
    EXPECT_TRUE(doc.optBoolean("yes", true));
    EXPECT_FALSE(doc.optBoolean("yes", false));
    EXPECT_FALSE(doc.optBoolean("one", false));
    EXPECT_TRUE(doc.optBoolean("missing", true));
    EXPECT_EQ(doc.optDouble("price", 0), 1.5);
    EXPECT_EQ(doc.optDouble("s12", 0), 12);
    EXPECT_EQ(doc.optDouble("yes", -1), -1);
    EXPECT_EQ(doc.optDouble("flag", -1), -1);
}

TEST_F(JsonValueTest, ArrayAccess) {
    const Value& list = doc.getArray("list");
    EXPECT_EQ(list.numberAt(0), 1);
    EXPECT_EQ(list.numberAt(1), 2.5);
    EXPECT_EQ(errorText<JsonError>([&] { list.numberAt(2); }), "JSONArray[2] is not a number.");
    EXPECT_EQ(errorText<JsonError>([&] { list.numberAt(3); }), "JSONArray[3] is not a number.");
    EXPECT_THROW(list.numberAt(4), std::out_of_range);
    EXPECT_THROW(list.at(4), std::out_of_range);
    EXPECT_EQ(list.at(2).text, "x");
}

TEST_F(JsonValueTest, CopiesShareTheKeyIndexAndMovesLeaveNull) {
    Value copy = doc;
    EXPECT_EQ(copy.keyIndex, doc.keyIndex);
    EXPECT_EQ(copy.getLong("big"), 3000000000);
    EXPECT_NE(&copy.get("big"), &doc.get("big"));

    Value moved = std::move(copy);
    EXPECT_EQ(copy.type, Type::Null);  // NOLINT(bugprone-use-after-move)
    EXPECT_TRUE(copy.members.empty());
    EXPECT_EQ(copy.keyIndex, nullptr);
    EXPECT_EQ(moved.getString("obj"), "");
    EXPECT_EQ(moved.getObject("obj").getString("k"), "v");

    Value number = parseText("12");
    Value target = parseText("[1]");
    target = std::move(number);
    EXPECT_EQ(target.numberText, "12");
    EXPECT_EQ(number.type, Type::Null);  // NOLINT(bugprone-use-after-move)
    EXPECT_TRUE(number.numberText.empty());
    EXPECT_EQ(number.number, 0.0);
}

TEST(JsonValue, HandBuiltObjectWithoutIndexFindsMembersInOrder) {
    Value object;
    object.type = Type::Object;
    Value one;
    one.type = Type::Number;
    one.number = 1;
    one.numberText = "1";
    object.members.emplace_back("a", one);
    EXPECT_EQ(object.getInt("a"), 1);
    EXPECT_EQ(object.find("b"), nullptr);
}

TEST(JsonValue, AddedMembersAreFoundAndEarlierCopiesKeepTheirOwn) {
    Value object = parseText(R"({"a": 1, "b": 2})");
    const Value before = object;
    object.addMember("c", parseText("3"));
    object.addMember("a", parseText("\"one\""));
    EXPECT_EQ(object.getInt("c"), 3);
    EXPECT_EQ(object.getString("a"), "one");
    EXPECT_EQ(object.members.back().first, "c");
    EXPECT_EQ(before.find("c"), nullptr);
    EXPECT_EQ(before.getInt("a"), 1);
    Value scalar = parseText("5");
    scalar.addMember("x", parseText("1"));
    EXPECT_EQ(scalar.size(), 0u);
}

TEST(JsonValue, OptDoubleAtReadsNumbersAndGivesNaNForTheRest) {
    const Value list = parseText(R"([1.5, "2", "x", null])");
    EXPECT_EQ(list.optDoubleAt(0), 1.5);
    EXPECT_EQ(list.optDoubleAt(1), 2.0);
    EXPECT_TRUE(std::isnan(list.optDoubleAt(2)));
    EXPECT_TRUE(std::isnan(list.optDoubleAt(3)));
    EXPECT_TRUE(std::isnan(list.optDoubleAt(9)));
    EXPECT_TRUE(std::isnan(parseText("{}").optDoubleAt(0)));
}

}  // namespace
}  // namespace qv::core::json
