#include "core/json/reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "core/json/error.h"
#include "core/json/key_index.h"
#include "core/json/writer.h"
#include "testing/support/seeds.h"

namespace qv::core::json {
namespace {

std::string errorOf(std::string_view text, bool rejectDuplicateKeys = false) {
    try {
        Value value;
        Reader(text, rejectDuplicateKeys).parse(value);
    } catch (const JsonError& e) {
        return e.what();
    }
    return "(no error)";
}

std::string nested(int depth, std::string_view inner) {
    return std::string(static_cast<std::size_t>(depth), '[') + std::string(inner) +
           std::string(static_cast<std::size_t>(depth), ']');
}

struct ErrorCase {
    const char* name;
    std::string text;
    std::string error;
};

TEST(JsonReader, RefusesMalformedDocumentsWithTheirTexts) {
    const std::vector<ErrorCase> cases = {
        {"empty", "", "Beklenmeyen JSON sonu"},
        {"blank", "  \n\r\t ", "Beklenmeyen JSON sonu"},
        {"bom", "\xEF\xBB\xBF{}", "Geçersiz JSON değeri"},
        {"form_feed_is_not_blank", "\f1", "Geçersiz JSON değeri"},
        {"array_space_separator", "[1 2]", "JSON dizi ayırıcı"},
        {"missing_colon", "{\"a\" 1}", "JSON beklenen: :"},
        {"array_trailing_comma", "[1,]", "Geçersiz JSON değeri"},
        {"object_trailing_comma", "{\"a\":1,}", "JSON beklenen: \""},
        {"unquoted_key", "{a:1}", "JSON beklenen: \""},
        {"object_separator", "{\"a\":1;\"b\":2}", "JSON nesne ayırıcı"},
        {"true_then_x", "truex", "Fazla JSON verisi"},
        {"true_then_x_in_array", "[truex]", "JSON dizi ayırıcı"},
        {"short_literal", "tru", "Geçersiz JSON değeri"},
        {"two_values", "1 2", "Fazla JSON verisi"},
        {"open_array", "[1,", "Beklenmeyen JSON sonu"},
        {"open_array_after_value", "[1", "Beklenmeyen JSON sonu"},
        {"open_empty_array", "[", "Beklenmeyen JSON sonu"},
        {"open_object", "{", "Beklenmeyen JSON sonu"},
        {"open_object_after_key", "{\"a\"", "Beklenmeyen JSON sonu"},
        {"open_object_after_value", "{\"a\":1", "Beklenmeyen JSON sonu"},
        {"unclosed_string", "\"abc", "Kapanmamış JSON metni"},
        {"backslash_at_end", "\"abc\\", "Kapanmamış JSON metni"},
        {"unclosed_after_escape", "\"a\\n", "Kapanmamış JSON metni"},
        {"two_digit_unicode", "\"\\u00\"", "Geçersiz \\u"},
        {"non_hex_unicode", "\"\\u00g1\"", "Geçersiz \\u"},
        {"bad_second_surrogate", "\"\\uD83D\\uZZZZ\"", "Geçersiz \\u"},
        {"comment", "/* x */ 1", "Geçersiz JSON değeri"},
        {"too_deep_number", nested(512, "1"), "JSON çok derin"},
        {"too_deep_open", std::string(600, '['), "JSON çok derin"},
    };
    for (const ErrorCase& c : cases) {
        EXPECT_EQ(errorOf(c.text), c.error) << c.name;
        qv::testing::writeSeed("json_reader", std::string("bad_") + c.name, c.text);
    }
}

TEST(JsonReader, DepthLimitCountsEveryValue) {
    const Value value = parseText(nested(512, ""));
    int depth = 1;
    const Value* innermost = &value;
    while (!innermost->elements.empty()) {
        innermost = &innermost->elements[0];
        ++depth;
    }
    EXPECT_EQ(depth, 512);
    EXPECT_EQ(innermost->type, Type::Array);
    EXPECT_NO_THROW(parseText(nested(511, "1")));
    const std::string objects = [] {
        std::string s;
        for (int i = 0; i < 511; ++i) s += "{\"k\":";
        s += "1";
        for (int i = 0; i < 511; ++i) s += "}";
        return s;
    }();
    EXPECT_NO_THROW(parseText(objects));
    EXPECT_EQ(errorOf("{\"k\":" + objects + "}"), "JSON çok derin");
}

TEST(JsonReader, ReadsScalarsAndEmptyContainers) {
    Value number = parseText("  5  ");
    EXPECT_EQ(number.type, Type::Number);
    EXPECT_EQ(number.number, 5.0);
    EXPECT_EQ(number.numberText, "5");

    Value object = parseText("{ }");
    EXPECT_EQ(object.type, Type::Object);
    EXPECT_TRUE(object.members.empty());
    EXPECT_EQ(object.keyIndex, nullptr);

    Value array = parseText("[\n]");
    EXPECT_EQ(array.type, Type::Array);
    EXPECT_TRUE(array.elements.empty());

    Value literals = parseText("[true,false,null]");
    ASSERT_EQ(literals.elements.size(), 3u);
    EXPECT_EQ(literals.elements[0].type, Type::Boolean);
    EXPECT_TRUE(literals.elements[0].boolean);
    EXPECT_EQ(literals.elements[1].type, Type::Boolean);
    EXPECT_FALSE(literals.elements[1].boolean);
    EXPECT_EQ(literals.elements[2].type, Type::Null);
}

TEST(JsonReader, NumbersAreAnyRunOfNumberBytesAndKeepTheirText) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"007", 7},    {"+1", 1},       {"1.", 1},         {".5", 0.5},  {"1e5", 100000},
        {"1-2", 1},    {"--5", 0},      {"-", 0},          {"-0.0", -0.0}, {"1.50", 1.5},
        {"1E+2", 100}, {"2.5e-3", 0.0025}, {"9007199254740993", 9007199254740992.0},
    };
    for (const Case& c : cases) {
        const Value value = parseText(c.text);
        EXPECT_EQ(value.type, Type::Number) << c.text;
        EXPECT_EQ(value.numberText, c.text);
        EXPECT_EQ(value.number, c.value) << c.text;
    }
    EXPECT_TRUE(std::signbit(parseText("-0").number));
    qv::testing::writeSeed("json_reader", "numbers", "[007,+1,1.,.5,1e5,1-2,--5,-0.0,1e400,-1e-400,123456789012345678901]");
}

TEST(JsonReader, DecodesStringEscapes) {
    struct Case {
        const char* name;
        std::string json;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"simple", R"("\b\f\n\r\t\"\\\/")", "\b\f\n\r\t\"\\/"},
        {"unknown_escape", R"("\q\x")", "qx"},
        {"two_byte", R"("\u00e7")", "\xC3\xA7"},
        {"three_byte", R"("\u20AC")", "\xE2\x82\xAC"},
        {"surrogate_pair", R"("\uD83D\uDE00")", "\xF0\x9F\x98\x80"},
        {"lone_high", R"("\uD83Dx")", "\xED\xA0\xBDx"},
        {"lone_low", R"("\uDE00")", "\xED\xB8\x80"},
        {"nul", R"("a\u0000b")", std::string("a\0b", 3)},
        {"raw_line_break", "\"a\nb\"", "a\nb"},
        {"raw_high_bytes", "\"\xC4\x9F\xFF\"", "\xC4\x9F\xFF"},
        {"long_plain", "\"" + std::string(100, 'x') + "\"", std::string(100, 'x')},
        {"escape_after_long_run", "\"" + std::string(37, 'y') + "\\n" + std::string(19, 'z') + "\"",
         std::string(37, 'y') + "\n" + std::string(19, 'z')},
    };
    for (const Case& c : cases) {
        const Value value = parseText(c.json);
        EXPECT_EQ(value.type, Type::String) << c.name;
        EXPECT_EQ(value.text, c.text) << c.name;
        qv::testing::writeSeed("json_reader", std::string("string_") + c.name, c.json);
    }
}

TEST(JsonReader, DuplicateKeysKeepFirstPlaceAndLastValue) {
    const std::string text = R"({"a":1,"b":2,"a":3})";
    const Value value = parseText(text);
    ASSERT_EQ(value.members.size(), 2u);
    EXPECT_EQ(value.members[0].first, "a");
    EXPECT_EQ(value.members[0].second.numberText, "3");
    EXPECT_EQ(value.members[1].first, "b");
    ASSERT_NE(value.keyIndex, nullptr);
    EXPECT_EQ(value.keyIndex->size(), 2u);
    EXPECT_EQ(errorOf(text, true), "Yinelenen JSON anahtarı");
    // The duplicate is reported when it is met, before later faults.
    EXPECT_EQ(errorOf(R"({"a":1,"a":2,"b" 3})", true), "Yinelenen JSON anahtarı");
    qv::testing::writeSeed("json_reader", "duplicates", text);
}

TEST(JsonReader, LargeObjectsIndexEveryKey) {
    std::string text = "{";
    for (int i = 0; i < 1000; ++i) {
        if (i > 0) text += ",";
        text += "\"key" + std::to_string(i) + "\":" + std::to_string(i);
    }
    text += ",\"key500\":\"again\"}";
    const Value value = parseText(text);
    ASSERT_EQ(value.members.size(), 1000u);
    for (int i = 0; i < 1000; ++i) {
        const Value* member = value.find("key" + std::to_string(i));
        ASSERT_NE(member, nullptr) << i;
        if (i == 500) {
            EXPECT_EQ(member->text, "again");
        } else {
            EXPECT_EQ(member->numberText, std::to_string(i));
        }
        EXPECT_EQ(value.members[static_cast<std::size_t>(i)].first, "key" + std::to_string(i));
    }
    EXPECT_EQ(value.find("key1000"), nullptr);
    EXPECT_EQ(value.find(""), nullptr);
}

TEST(JsonReader, NestedDocumentKeepsStructureAndOrder) {
    const std::string text =
        "{\"name\":\"Tarnwick\",\"zones\":[{\"id\":1,\"tags\":[\"a\",\"b\"]},{\"id\":2,\"tags\":[]}],"
        "\"meta\":{\"z\":null,\"y\":true}}";
    const Value value = parseText(text);
    ASSERT_EQ(value.members.size(), 3u);
    const Value& zones = value.getArray("zones");
    ASSERT_EQ(zones.elements.size(), 2u);
    EXPECT_EQ(zones.elements[0].getArray("tags").elements[1].text, "b");
    EXPECT_EQ(zones.elements[1].getLong("id"), 2);
    EXPECT_EQ(value.getObject("meta").members[0].first, "z");
    qv::testing::writeSeed("json_reader", "nested", text);
}

TEST(JsonReader, ParseReplacesWhatTheOutputHeld) {
    Value value = parseText(R"({"a":[1,2]})");
    Reader reader("\"x\"", false);
    reader.parse(value);
    EXPECT_EQ(value.type, Type::String);
    EXPECT_TRUE(value.members.empty());
    EXPECT_EQ(value.keyIndex, nullptr);
    EXPECT_EQ(reader.position(), 3u);
    EXPECT_EQ(reader.depth(), 0u);
}

// Random documents whose objects repeat, reorder, extend and duplicate the
// same few keys, with the compact text the reader must give for each. The
// reader reuses key indexes across objects of the same shape and sizes
// containers from earlier ones; this checks those guesses never show.
class RandomDocument {
public:
    explicit RandomDocument(std::uint32_t seed) : random_(seed) {}

    // Appends the document's text to `text` and its expected compact form to `compact`.
    void value(int depth, std::string& text, std::string& compact) {
        const std::uint32_t kind = depth >= 6 ? 2 + random_() % 4 : random_() % 6;
        if (kind == 0) return object(depth, text, compact);
        if (kind == 1) return array(depth, text, compact);
        static const char* const kScalars[][2] = {
            {"1", "1"}, {"-2.50", "-2.50"}, {"1e2", "100"}, {"true", "true"}, {"null", "null"},
            {"\"kısa\"", "\"kısa\""}, {"\"a\\u00e7\\/\"", "\"aç\\/\""},
            {"\"uzun bir metin, on beş bayttan uzun\"", "\"uzun bir metin, on beş bayttan uzun\""},
        };
        const auto& scalar = kScalars[random_() % std::size(kScalars)];
        text += scalar[0];
        compact += scalar[1];
    }

    bool sawDuplicate() const { return sawDuplicate_; }

private:
    void blank(std::string& text) { text += random_() % 3 == 0 ? " \n" : ""; }

    void object(int depth, std::string& text, std::string& compact) {
        static const char* const kKeys[] = {"a", "b", "id", "name", "x", "bir anahtar, on beş bayttan uzun", "k\\\"q"};
        static const char* const kCompactKeys[] = {"a", "b", "id", "name", "x", "bir anahtar, on beş bayttan uzun", "k\\\"q"};
        const std::uint32_t count = random_() % 8;
        // Objects often repeat the previous object's keys, sometimes cut short or extended.
        std::vector<std::uint32_t> keys;
        for (std::uint32_t i = 0; i < count; ++i) {
            keys.push_back(i < lastKeys_.size() && random_() % 4 != 0 ? lastKeys_[i] : random_() % std::size(kKeys));
        }
        lastKeys_ = keys;
        std::vector<std::pair<std::uint32_t, std::string>> expected;
        text += "{";
        for (std::uint32_t i = 0; i < count; ++i) {
            if (i > 0) text += ",";
            blank(text);
            text += std::string("\"") + kKeys[keys[i]] + "\":";
            std::string memberCompact;
            value(depth + 1, text, memberCompact);
            auto found = std::find_if(expected.begin(), expected.end(), [&](const auto& e) { return e.first == keys[i]; });
            if (found != expected.end()) {
                found->second = memberCompact;
                sawDuplicate_ = true;
            } else {
                expected.emplace_back(keys[i], memberCompact);
            }
        }
        blank(text);
        text += "}";
        compact += "{";
        for (std::size_t i = 0; i < expected.size(); ++i) {
            if (i > 0) compact += ",";
            compact += std::string("\"") + kCompactKeys[expected[i].first] + "\":" + expected[i].second;
        }
        compact += "}";
    }

    void array(int depth, std::string& text, std::string& compact) {
        const std::uint32_t count = random_() % 3 == 0 ? random_() % 40 : random_() % 5;
        text += "[";
        compact += "[";
        for (std::uint32_t i = 0; i < count; ++i) {
            if (i > 0) {
                text += ",";
                compact += ",";
            }
            blank(text);
            value(depth + 1, text, compact);
        }
        text += "]";
        compact += "]";
    }

    std::mt19937 random_;
    std::vector<std::uint32_t> lastKeys_;
    bool sawDuplicate_ = false;
};

void expectEveryKeyFound(const Value& value) {
    if (value.type == Type::Object && !value.members.empty()) {
        ASSERT_NE(value.keyIndex, nullptr);
        EXPECT_EQ(value.keyIndex->size(), value.members.size());
        for (const Value::Member& member : value.members) {
            EXPECT_EQ(value.find(member.first), &member.second) << member.first;
        }
        EXPECT_EQ(value.find("yok"), nullptr);
    }
    for (const Value& element : value.elements) expectEveryKeyFound(element);
    for (const Value::Member& member : value.members) expectEveryKeyFound(member.second);
}

TEST(JsonReader, RandomDocumentsReadAsWritten) {
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        RandomDocument generator(seed);
        std::string text;
        std::string compact;
        text += "[";
        for (int i = 0; i < 20; ++i) {
            if (i > 0) text += ",";
            if (i > 0) compact += ",";
            generator.value(1, text, compact);
        }
        text += "]";
        compact = "[" + compact + "]";

        const Value value = parseText(text);
        ASSERT_EQ(write(value), compact) << "seed " << seed;
        expectEveryKeyFound(value);
        EXPECT_EQ(errorOf(text, true), generator.sawDuplicate() ? "Yinelenen JSON anahtarı" : "(no error)");
        if (seed <= 10) qv::testing::writeSeed("json_reader", "random_" + std::to_string(seed), text);
    }
}

}  // namespace
}  // namespace qv::core::json
