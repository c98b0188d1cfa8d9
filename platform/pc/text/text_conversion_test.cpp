#include "platform/pc/text/text_conversion.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

TEST(TextConversion, ValidTextRoundTripsByteForByteWithEmbeddedNul) {
    const std::string samples[] = {
        ""s,
        "plain ascii"s,
        "Klan simgesi seç — ğüşıöç İ"s,
        "a\0b\0\0c"s,
        "\xF0\x9F\x98\x80 outside the basic plane \xF4\x8F\xBF\xBF"s,
        "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80"s,  // every length boundary
    };
    for (const std::string& text : samples) {
        const std::u16string wide = pc::toWide(text);
        EXPECT_EQ(pc::toUtf8(wide), text);
    }
    EXPECT_EQ(pc::toWide("a\0b"s), u"a\0b"s);
    EXPECT_EQ(pc::toWide("\xF0\x9F\x98\x80"), u"\xD83D\xDE00");
}

struct Ill {
    const char* name;
    std::string utf8;
    std::u16string wide;
};

class IllFormedUtf8 : public ::testing::TestWithParam<Ill> {};

TEST_P(IllFormedUtf8, EachBadSequenceBecomesOneReplacement) {
    EXPECT_EQ(pc::toWide(GetParam().utf8), GetParam().wide);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IllFormedUtf8,
    ::testing::Values(
        Ill{"StrayContinuation", "a\x80z", u"a\xFFFDz"},
        Ill{"TwoStrayContinuations", "\x80\xBF", u"\xFFFD\xFFFD"},
        Ill{"OverlongTwoByte", "\xC0\xAF", u"\xFFFD\xFFFD"},
        Ill{"OverlongThreeByte", "\xE0\x80\xAF", u"\xFFFD\xFFFD\xFFFD"},
        Ill{"EncodedSurrogate", "\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD"},
        Ill{"AboveUnicode", "\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"},
        Ill{"InvalidLeadBytes", "\xF5\xFF", u"\xFFFD\xFFFD"},
        Ill{"CutOffAtTheEnd", "ok\xE2\x82", u"ok\xFFFD"},
        Ill{"CutOffBeforeAscii", "\xF0\x9F\x98" "A", u"\xFFFD" u"A"},
        Ill{"CutOffBeforeNul", "\xC3\0x"s, u"\xFFFD\0x"s}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(TextConversion, UnpairedSurrogatesBecomeReplacementCharacters) {
    const std::string replacement = "\xEF\xBF\xBD";
    EXPECT_EQ(pc::toUtf8(u"a\xD800" u"b"), "a" + replacement + "b");
    EXPECT_EQ(pc::toUtf8(u"\xDC00\xD800"), replacement + replacement);
    EXPECT_EQ(pc::toUtf8(u"end\xDBFF"), "end" + replacement);
    EXPECT_EQ(pc::toUtf8(u"\xD83D\xDE00"), "\xF0\x9F\x98\x80");
}

}  // namespace
