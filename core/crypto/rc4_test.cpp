#include "core/crypto/rc4.h"

#include <gtest/gtest.h>

#include <vector>

namespace qv::core {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Published RC4 keystreams (the first 16 bytes) for keys of 5, 8 and 16 bytes.
TEST(Rc4, MatchesThePublishedKeystreams) {
    struct Case {
        Bytes key;
        Bytes stream;
    };
    const Case cases[] = {
        {{1, 2, 3, 4, 5},
         {0xb2, 0x39, 0x63, 0x05, 0xf0, 0x3d, 0xc0, 0x27, 0xcc, 0xc3, 0x52, 0x4a, 0x0a, 0x11, 0x18, 0xa8}},
        {{1, 2, 3, 4, 5, 6, 7, 8},
         {0x97, 0xab, 0x8a, 0x1b, 0xf0, 0xaf, 0xb9, 0x61, 0x32, 0xf2, 0xf6, 0x72, 0x58, 0xda, 0x15, 0xa8}},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
         {0x9a, 0xc7, 0xcc, 0x9a, 0x60, 0x9d, 0x1e, 0xf7, 0xb2, 0x93, 0x28, 0x99, 0xcd, 0xe4, 0x1b, 0x97}},
    };
    for (const Case& c : cases) {
        Bytes data(16, 0);
        rc4Transform(data.data(), data.size(), c.key.data(), c.key.size());
        EXPECT_EQ(data, c.stream) << c.key.size() << "-byte key";
    }
}

TEST(Rc4, EveryCallStartsAfresh) {
    const std::array<std::uint8_t, 8> key{9, 8, 7, 6, 5, 4, 3, 2};
    Bytes a{'h', 'e', 'l', 'l', 'o'};
    Bytes b = a;
    rc4Transform(a.data(), a.size(), key);
    rc4Transform(b.data(), b.size(), key);
    EXPECT_EQ(a, b);
    rc4Transform(a.data(), a.size(), key);
    EXPECT_EQ(a, (Bytes{'h', 'e', 'l', 'l', 'o'}));
}

}  // namespace
}  // namespace qv::core
