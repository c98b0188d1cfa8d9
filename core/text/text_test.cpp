#include "core/text/text.h"

#include <gtest/gtest.h>

namespace {

using qv::core::isBlank;
using qv::core::replaceAll;
using qv::core::text::trim;

TEST(TextTest, TrimDropsSpaceAndControlBytesOnly) {
    EXPECT_EQ(trim("\t x \n"), "x");
    EXPECT_EQ(trim("   "), "");
    EXPECT_EQ(trim("\x01 a b\x7f"), "a b\x7f");
    EXPECT_EQ(trim("\xC3\xA7 \xC3\xA7"), "\xC3\xA7 \xC3\xA7");
    EXPECT_TRUE(isBlank(""));
    EXPECT_TRUE(isBlank("\r\n"));
    EXPECT_FALSE(isBlank(" . "));
}

TEST(TextTest, ReplaceAllNeverRescansInsertedText) {
    EXPECT_EQ(replaceAll("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(replaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(replaceAll("a--b--", "--", "-"), "a-b-");
    EXPECT_EQ(replaceAll("xyx", "x", ""), "y");
}

}  // namespace
