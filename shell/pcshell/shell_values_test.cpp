#include "shell/pcshell/shell_values.h"

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace pcshell {
namespace {

std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

std::string hex(const std::array<std::uint8_t, 20>& digest) {
    static const char* const kDigits = "0123456789abcdef";
    std::string out;
    for (std::uint8_t byte : digest) {
        out.push_back(kDigits[byte >> 4]);
        out.push_back(kDigits[byte & 15]);
    }
    return out;
}

std::array<std::uint8_t, 20> openSsl(const std::vector<std::uint8_t>& bytes) {
    std::array<std::uint8_t, 20> digest{};
    SHA1(bytes.data(), bytes.size(), digest.data());
    return digest;
}

TEST(Sha1, FipsVectors) {
    struct Case {
        std::string input;
        const char* digest;
    };
    const Case cases[] = {
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrs"
         "tnopqrstu",
         "a49b2446a02c645bf419f995b67091253a04a259"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.substr(0, 20));
        EXPECT_EQ(hex(sha1(bytesOf(c.input))), c.digest);
    }
}

TEST(Sha1, AgreesWithOpenSslAcrossTheBlockEdges) {
    std::mt19937 random(20);
    for (std::size_t size = 0; size <= 260; ++size) {
        std::vector<std::uint8_t> bytes(size);
        for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
        ASSERT_EQ(sha1(bytes), openSsl(bytes)) << size;
    }
    std::vector<std::uint8_t> large(1 << 20);
    for (std::uint8_t& byte : large) byte = static_cast<std::uint8_t>(random());
    EXPECT_EQ(sha1(large), openSsl(large));
}

TEST(ClampOffset, LimitsAndNonFiniteValues) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(clampOffset(40000.0f, -40000.0f), std::make_pair(32768.0f, -32768.0f));
    EXPECT_EQ(clampOffset(inf, -inf), std::make_pair(0.0f, 0.0f));
    EXPECT_EQ(clampOffset(nan, 12.5f), std::make_pair(0.0f, 12.5f));
    EXPECT_EQ(clampOffset(32768.0f, -0.5f), std::make_pair(32768.0f, -0.5f));
}

}  // namespace
}  // namespace pcshell
