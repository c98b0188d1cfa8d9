#include "core/crypto/hex.h"

#include <gtest/gtest.h>

namespace qv::core {
namespace {

TEST(ToHex, LowerCaseHighNibbleFirst) {
    const std::uint8_t bytes[] = {0x00, 0xab, 0x0f, 0xf0, 0x9c};
    EXPECT_EQ(toHex(bytes, 2), "00ab");
    EXPECT_EQ(toHex(bytes, 5), "00ab0ff09c");
    EXPECT_EQ(toHex(bytes, 0), "");
    EXPECT_EQ(toHex(nullptr, 0), "");
}

}  // namespace
}  // namespace qv::core
