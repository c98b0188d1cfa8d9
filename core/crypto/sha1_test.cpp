#include "core/crypto/sha1.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/crypto/hex.h"

namespace qv::core {
namespace {

std::string sha1Hex(const std::string& text) {
    const Sha1Digest digest = sha1(text.data(), text.size());
    return toHex(digest.data(), digest.size());
}

TEST(Sha1, KnownVectors) {
    // FIPS 180 examples, then lengths around the padding boundary and across
    // two blocks (computed with `openssl dgst -sha1`).
    const std::vector<std::pair<std::string, const char*>> vectors = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(55, 'a'), "c1c8bbdc22796e28c0e15163d20899b65621d65a"},
        {std::string(56, 'a'), "c2db330f6083854c99d4b5bfb6e8f29f201be699"},
        {std::string(64, 'a'), "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
        {std::string(119, 'a'), "ee971065aaa017e0632a8ca6c77bb3bf8b1dfc56"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const auto& [text, expected] : vectors) EXPECT_EQ(sha1Hex(text), expected) << text.size();
}

}  // namespace
}  // namespace qv::core
