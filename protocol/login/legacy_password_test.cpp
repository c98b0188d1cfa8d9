#include "protocol/login/legacy_password.h"

#include <gtest/gtest.h>

namespace qv::core::protocol {
namespace {

TEST(LegacyPasswordTest, SevenCharactersPerStartedGroupOfFour) {
    EXPECT_EQ(encodeLegacyPassword("").size(), 0u);
    EXPECT_EQ(encodeLegacyPassword("a").size(), 7u);
    EXPECT_EQ(encodeLegacyPassword("abcd").size(), 7u);
    EXPECT_EQ(encodeLegacyPassword("abcde").size(), 14u);
    EXPECT_EQ(encodeLegacyPassword(std::string(28, 'x')).size(), 49u);
}

TEST(LegacyPasswordTest, IgnoresTrailingBlanksAndIsStable) {
    EXPECT_EQ(encodeLegacyPassword("gizli  "), encodeLegacyPassword("gizli"));
    EXPECT_EQ(encodeLegacyPassword("gizli"), encodeLegacyPassword("gizli"));
    EXPECT_NE(encodeLegacyPassword("gizli"), encodeLegacyPassword("gizla"));
    EXPECT_NE(encodeLegacyPassword(" gizli"), encodeLegacyPassword("gizli"));
}

}  // namespace
}  // namespace qv::core::protocol
