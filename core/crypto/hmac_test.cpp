#include "core/crypto/hmac.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/crypto/hex.h"

namespace qv::core {
namespace {

std::string bytes(std::size_t count, std::uint8_t value) { return std::string(count, char(value)); }

std::string counting(std::size_t count) {
    std::string key(count, '\0');
    for (std::size_t i = 0; i < count; ++i) key[i] = char(i);
    return key;
}

struct Case {
    const char* name;
    std::string key;
    std::string message;
    const char* mac;
};

TEST(HmacSha256, KnownResults) {
    const std::vector<Case> cases = {
        // RFC 4231 test cases 1, 2, 4, 6 and 7.
        {"rfc4231-1", bytes(20, 0x0b), "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"rfc4231-2", "Jefe", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {"rfc4231-4", counting(26).substr(1), bytes(50, 0xcd),
         "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        {"rfc4231-6", bytes(131, 0xaa), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {"rfc4231-7", bytes(131, 0xaa),
         "This is a test using a larger than block-size key and a larger than block-size data. "
         "The key needs to be hashed before being used by the HMAC algorithm.",
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
        // A key of exactly one block is used as it is; one byte more is hashed first
        // (computed with `openssl dgst -sha256 -mac HMAC`).
        {"64-byte key", counting(64), "Sample message for keylen=blocklen",
         "8bb9a1db9806f20df7f77b82138c7914d174d59e13dc4d0169c9057b133e1d62"},
        {"65-byte key", counting(65), "Sample message for keylen=blocklen",
         "5890dd7c325a59c6f25bf72df2554a72eca5d41d77166ad3b15cf58b7ee6ec64"},
        {"empty key and message", "", "", "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad"},
        // A zero byte key is the same as an empty one after padding.
        {"zero-byte key", bytes(1, 0), "msg", "5f576a8d68fe4fb7eb823227246353c0870c3b0e878997341db1226b4bd88d61"},
    };
    for (const auto& c : cases) {
        const Sha256Digest mac = hmacSha256(c.key.data(), c.key.size(), c.message.data(), c.message.size());
        EXPECT_EQ(toHex(mac.data(), mac.size()), c.mac) << c.name;
    }
}

}  // namespace
}  // namespace qv::core
