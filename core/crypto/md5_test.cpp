#include "core/crypto/md5.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv::core {
namespace {

std::string alphabetRun(std::size_t length) {
    std::string text(length, '\0');
    for (std::size_t i = 0; i < length; ++i) text[i] = char('a' + i % 26);
    return text;
}

TEST(Md5, KnownVectors) {
    // RFC 1321's test suite, then tail lengths around the padding boundary
    // (computed with `openssl dgst -md5`).
    const std::vector<std::pair<std::string, const char*>> vectors = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {alphabetRun(55), "0d7ae056b2f015cd7dc67494efd658f1"},
        {alphabetRun(56), "31fcfb5165169eb55898e7e4cf34d19a"},
        {alphabetRun(64), "a2eaf6295c32adc403865fd96a2f182b"},
        {alphabetRun(1000), "303fb697b589019cb3edba04b794e575"},
    };
    for (const auto& [text, digest] : vectors) EXPECT_EQ(md5Hex(text), digest) << "length " << text.size();
}

TEST(Md5, HashesEveryByteValueIncludingZero) {
    const std::string withZero("a\0b", 3);
    EXPECT_NE(md5Hex(withZero), md5Hex("ab"));
    EXPECT_EQ(md5Hex(withZero).size(), 32u);
}

}  // namespace
}  // namespace qv::core
