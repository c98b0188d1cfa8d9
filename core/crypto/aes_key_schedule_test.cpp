#include "core/crypto/aes_key_schedule.h"

#include <gtest/gtest.h>

#include "core/crypto/hex.h"

namespace qv::core {
namespace {

TEST(ExpandAesKey256, MatchesTheFips197Expansion) {
    // FIPS 197 appendix A.3.
    const std::uint8_t key[32] = {0x60, 0x3d, 0xeb, 0x10, 0x15, 0xca, 0x71, 0xbe, 0x2b, 0x73, 0xae,
                                  0xf0, 0x85, 0x7d, 0x77, 0x81, 0x1f, 0x35, 0x2c, 0x07, 0x3b, 0x61,
                                  0x08, 0xd7, 0x2d, 0x98, 0x10, 0xa3, 0x09, 0x14, 0xdf, 0xf4};
    std::uint8_t schedule[kAes256ScheduleSize];
    EXPECT_EQ(expandAesKey256(schedule, key), schedule);
    EXPECT_EQ(toHex(schedule, 32), toHex(key, 32));
    EXPECT_EQ(toHex(schedule + 4 * 8, 16), "9ba354118e6925afa51a8b5f2067fcde");   // w8..w11
    EXPECT_EQ(toHex(schedule + 4 * 12, 16), "a8b09c1a93d194cdbe49846eb75d5b9a");  // w12..w15
    EXPECT_EQ(toHex(schedule + 4 * 56, 16), "fe4890d1e6188d0b046df344706c631e");  // w56..w59
}

TEST(AesSbox, HasTheStandardValues) {
    EXPECT_EQ(kAesSbox[0x00], 0x63);
    EXPECT_EQ(kAesSbox[0x01], 0x7c);
    EXPECT_EQ(kAesSbox[0x53], 0xed);
    EXPECT_EQ(kAesSbox[0xff], 0x16);
}

}  // namespace
}  // namespace qv::core
