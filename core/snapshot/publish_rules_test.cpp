#include "core/snapshot/publish_rules.h"

#include <gtest/gtest.h>

namespace qv::core {
namespace {

TEST(PacketCountsTest, ListsPositiveCountsAscendingWithTrailingSpaces) {
    std::array<std::uint32_t, 256> counts{};
    EXPECT_EQ(formatPacketCounts(counts), "");

    counts[0x0A] = 1;
    EXPECT_EQ(formatPacketCounts(counts), "0A:1 ");

    counts = {};
    counts[0x42] = 17;
    counts[0x0E] = 2;
    counts[0x1E] = 5;
    counts[0xFF] = 4000000000u;
    EXPECT_EQ(formatPacketCounts(counts), "0E:2 1E:5 42:17 FF:4000000000 ");
}

TEST(TimedValueTest, OnlyFreshNonNegativeSamplesArePublished) {
    struct Case { std::int32_t value; std::int64_t setAt; std::int64_t now; std::int32_t expected; };
    const Case cases[] = {
        {7, 1000, 1000, 7},
        {7, 1000, 11000, 7},
        {7, 1000, 11001, -1},
        {-1, 1000, 1000, -1},
        {0, 0, 5, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(publishedTimedValue(c.value, c.setAt, c.now), c.expected)
            << c.value << " set " << c.setAt << " now " << c.now;
    }
}

}  // namespace
}  // namespace qv::core
