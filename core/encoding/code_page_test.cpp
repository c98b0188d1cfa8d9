#include "core/encoding/code_page.h"

#include <gtest/gtest.h>

#include "core/errors/protocol_error.h"

namespace qv::core {
namespace {

TEST(CodePage, EnsureUtf8) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"\xDD", "İ"},
        {"\xC4\xB0", "\xC4\xB0"},
        {"\x81", "\xEF\xBF\xBD"},
        {"abc", "abc"},
        // A valid "ğ" next to a lone code-page byte: the whole text is code page.
        {"\xC4\x9F\xFE", "ÄŸş"},
        {"\x80\xD0\xF0\xFD", "€Ğğı"},
    };
    for (const Case& c : cases) EXPECT_EQ(ensureUtf8(c.in), c.out) << testing::PrintToString(c.in);
}

TEST(CodePage, EveryByteRoundTripsExceptTheUndefinedOnes) {
    int undefined = 0;
    for (int b = 0; b < 256; ++b) {
        const std::uint32_t c = text::legacyCodePoint(static_cast<unsigned char>(b));
        if (c == 0xFFFD) {
            ++undefined;
            continue;
        }
        const std::string byte(1, static_cast<char>(b));
        EXPECT_EQ(utf8ToLegacyText(ensureUtf8(byte)), byte) << b;
    }
    EXPECT_EQ(undefined, 7);
}

TEST(CodePage, Utf8ToLegacyText) {
    EXPECT_EQ(utf8ToLegacyText("İstanbul ş €"), "\xDDstanbul \xFE \x80");
    EXPECT_EQ(utf8ToLegacyText("日本"), "??");
    EXPECT_EQ(utf8ToLegacyText("\xFF"), "?");
    EXPECT_EQ(utf8ToLegacyText("\xEF\xBF\xBD"), "?");
}

TEST(CodePage, IsLegacyEncodable) {
    EXPECT_TRUE(text::isLegacyEncodable("Merhaba"));
    EXPECT_TRUE(text::isLegacyEncodable("Ç"));
    EXPECT_FALSE(text::isLegacyEncodable("Ð"));
    EXPECT_FALSE(text::isLegacyEncodable("\xFF"));
}

TEST(CodePage, EncodeForServerAcceptsAndTrims) {
    EXPECT_EQ(text::encodeForServer("  Merhaba  ", 7), "Merhaba");
    EXPECT_EQ(text::encodeForServer("\t\x01ğğğ\x1F", 3), "ğğğ");
}

TEST(CodePage, EncodeForServerRefusals) {
    struct Case {
        std::string text;
        std::size_t max;
    };
    const Case cases[] = {
        {"  Merhaba  ", 6}, {"a\nb", 10}, {"a\rb", 10}, {std::string("a\0b", 3), 10},
        {"    ", 10},       {"", 10},     {"hi 😀", 10}, {"\xFF", 10},
    };
    for (const Case& c : cases) {
        try {
            text::encodeForServer(c.text, c.max);
            ADD_FAILURE() << "accepted " << testing::PrintToString(c.text);
        } catch (const protocol::ProtocolError& error) {
            EXPECT_EQ(error.code, 0);
            EXPECT_STREQ(error.what(), "The text is empty, invalid or too long");
        }
    }
}

TEST(CodePage, Latin1AndLatinLower) {
    EXPECT_EQ(text::latin1ToUtf8("a\xDD\xFF"), "aÝÿ");
    EXPECT_EQ(latinLower("\x49\xDD\xDE"), "\x69\xFD\xFE");
    EXPECT_EQ(latinLower("AZ\xC0\xD7\xDE\xDF["), "az\xE0\xD7\xFE\xDF[");
}

}  // namespace
}  // namespace qv::core
