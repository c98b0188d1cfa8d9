#include "protocol/cipher/rc4.h"

#include <gtest/gtest.h>

#include <vector>

namespace qv::core::protocol {
namespace {

// Published RC4 keystream for the 64-bit key 01 02 .. 08, first 16 bytes.
TEST(Rc4, MatchesThePublishedKeystream) {
    std::vector<std::uint8_t> data(16, 0);
    rc4Transform(data.data(), data.size(), {1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(data, (std::vector<std::uint8_t>{0x97, 0xab, 0x8a, 0x1b, 0xf0, 0xaf, 0xb9, 0x61, 0x32, 0xf2, 0xf6,
                                                0x72, 0x58, 0xda, 0x15, 0xa8}));
}

TEST(Rc4, EveryCallStartsAfresh) {
    const std::array<std::uint8_t, 8> key{9, 8, 7, 6, 5, 4, 3, 2};
    std::vector<std::uint8_t> a{'h', 'e', 'l', 'l', 'o'};
    std::vector<std::uint8_t> b = a;
    rc4Transform(a.data(), a.size(), key);
    rc4Transform(b.data(), b.size(), key);
    EXPECT_EQ(a, b);
    rc4Transform(a.data(), a.size(), key);
    EXPECT_EQ(a, (std::vector<std::uint8_t>{'h', 'e', 'l', 'l', 'o'}));
}

}  // namespace
}  // namespace qv::core::protocol
