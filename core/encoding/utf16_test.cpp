#include "core/encoding/utf16.h"

#include <gtest/gtest.h>

namespace qv::core {
namespace {

TEST(Utf16, FromUtf8) {
    EXPECT_EQ(utf8ToUtf16("\xF0\x9F\x98\x80"), (std::u16string{0xD83D, 0xDE00}));
    EXPECT_EQ(utf8ToUtf16("a\xC4\xB0"), (std::u16string{u'a', 0x0130}));
    EXPECT_EQ(utf8ToUtf16("\x80\xF8x"), (std::u16string{0xFFFD, 0xFFFD, u'x'}));
    EXPECT_EQ(utf8ToUtf16("\xE2\x82"), (std::u16string{0xFFFD, 0xFFFD}));
}

TEST(Utf16, ToUtf8) {
    EXPECT_EQ(utf16ToUtf8(std::u16string{0xD800, u'A'}), "?A");
    EXPECT_EQ(utf16ToUtf8(std::u16string{0xDC00, 0xD83D}), "??");
    EXPECT_EQ(utf16ToUtf8(std::u16string{0xD83D, 0xDE00}), "\xF0\x9F\x98\x80");
    EXPECT_EQ(utf16ToUtf8(u"şeker"), "şeker");
}

}  // namespace
}  // namespace qv::core
