#include "core/encoding/utf8.h"

#include <gtest/gtest.h>

namespace qv::core {
namespace {

using CodePoints = std::vector<std::uint32_t>;

TEST(Utf8, StrictValidation) {
    struct Case {
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"abc", true},
        {"\xC4\xB0", true},                 // İ
        {"\xF0\x9F\x98\x80", true},         // emoji
        {"\xF4\x8F\xBF\xBF", true},         // U+10FFFF
        {"\xC0\x80", false},                // overlong NUL
        {"\xE0\x80\xAF", false},            // overlong
        {"\xED\xA0\x80", false},            // surrogate
        {"\xF4\x90\x80\x80", false},        // above U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"\x80", false},
        {"\xE2\x82", false},                // cut short
        {"\xC4\x41", false},                // bad continuation
        {"\xFE", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
}

TEST(Utf8, LenientDecoding) {
    struct Case {
        std::string bytes;
        CodePoints expected;
    };
    const Case cases[] = {
        {"A\xC4\xB0", {0x41, 0x130}},
        {"\xE2\x82", {0xFFFD, 0xFFFD}},
        {"\xC0\x80", {0x0000}},
        {"\x80\x41", {0xFFFD, 0x41}},
        {"\xED\xA0\x80", {0xD800}},
        {"\xF0\x9F\x98\x80", {0x1F600}},
        {"\xC4\x41", {0x101}},  // any byte counts as a continuation
    };
    for (const Case& c : cases) EXPECT_EQ(text::decodeUtf8(c.bytes), c.expected) << testing::PrintToString(c.bytes);
}

TEST(Utf8, EncodingRoundTripsEveryWidth) {
    const CodePoints points{0x41, 0x7F, 0x80, 0x7FF, 0x800, 0xFFFF, 0x10000, 0x10FFFF};
    const std::string encoded = text::encodeUtf8(points);
    EXPECT_EQ(encoded.size(), 1u + 1 + 2 + 2 + 3 + 3 + 4 + 4);
    EXPECT_TRUE(isValidUtf8(encoded));
    EXPECT_EQ(text::decodeUtf8(encoded), points);
}

TEST(Utf8, EditedTextHasNoSurrogatesOrValuesBeyondUnicode) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string points;
    };
    const Case cases[] = {
        {"plain", "a\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80", U"a\u00FC\u20AC\U0001F600"},
        {"surrogate", "\xED\xA0\x80x", U"\uFFFDx"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text::toUtf32(c.bytes), c.points) << c.name;
        EXPECT_TRUE(isValidUtf8(text::fromUtf32(text::toUtf32(c.bytes)))) << c.name;
    }
    EXPECT_EQ(text::fromUtf32(std::u32string(1, char32_t{0xD800})), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace qv::core
