#include "core/crypto/fnv1a.h"

#include <gtest/gtest.h>

#include <string_view>

namespace qv::core {
namespace {

const std::uint8_t* bytesOf(std::string_view text) { return reinterpret_cast<const std::uint8_t*>(text.data()); }

// Published test vectors of FNV-1a.
TEST(Fnv1a, PublishedVectors) {
    struct Case {
        std::string_view text;
        std::uint32_t hash32;
        std::uint64_t hash64;
    };
    const Case cases[] = {
        {"", 0x811c9dc5u, 0xcbf29ce484222325ull},
        {"a", 0xe40c292cu, 0xaf63dc4c8601ec8cull},
        {"foobar", 0xbf9cf968u, 0x85944171f73967e8ull},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fnv1a32(bytesOf(c.text), c.text.size()), c.hash32) << c.text;
        EXPECT_EQ(fnv1a64(bytesOf(c.text), c.text.size()), c.hash64) << c.text;
    }
}

TEST(Fnv1a, ContinuesAcrossPieces) {
    const std::string_view text = "foobar";
    const auto first32 = fnv1a32(bytesOf(text), 3);
    EXPECT_EQ(fnv1a32(bytesOf(text) + 3, 3, first32), fnv1a32(bytesOf(text), 6));
    const auto first64 = fnv1a64(bytesOf(text), 2);
    EXPECT_EQ(fnv1a64(bytesOf(text) + 2, 4, first64), fnv1a64(bytesOf(text), 6));
}

}  // namespace
}  // namespace qv::core
