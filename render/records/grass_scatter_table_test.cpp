#include "render/records/grass_scatter_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace qv::render {
namespace {

constexpr int kCount = 101;
constexpr int kFirstPosition = 102;

TEST(GrassScatterTable, HasTheFixedSizesAndPadding) {
    const GrassScatterTable& table = GrassScatterTable::instance();
    ASSERT_EQ(table.keys.size(), 284672u);
    EXPECT_TRUE(std::all_of(table.keys.end() - 704, table.keys.end(), [](std::uint16_t key) { return key == 0; }));
    const int perLevel[6] = {16384, 4096, 1024, 256, 64, 16};
    for (int v = 0; v < 4; ++v) {
        EXPECT_EQ(table.headers[v][0][1][kCount], 49152u);
        for (int c = 0; c < 6; ++c) {
            EXPECT_EQ(table.headers[v][c][0][kCount], static_cast<std::uint32_t>(perLevel[c]));
            if (c > 0) {
                const auto& pass1 = table.headers[v][c][1];
                EXPECT_TRUE(std::all_of(pass1.begin(), pass1.end(), [](std::uint32_t w) { return w == 0; }));
            }
        }
    }
    EXPECT_EQ(table.headers[3][5][0][0] + 16, 283968u);  // the last group ends where padding starts
}

TEST(GrassScatterTable, GroupsAreSortedByRankWithCumulativeCounts) {
    const GrassScatterTable& table = GrassScatterTable::instance();
    const auto& header = table.headers[0][0][0];
    EXPECT_EQ(header[1], 0u);
    for (int k = 2; k < kCount; ++k) EXPECT_LE(header[k], header[k + 1]);
    for (std::uint32_t i = 0; i < 16384; ++i) EXPECT_EQ(table.keys[header[0] + i] >> 14, 0);

    const auto& pass1 = table.headers[1][0][1];
    std::vector<int> samples(3);
    for (std::uint32_t i = 0; i < 49152; ++i) ++samples[table.keys[pass1[0] + i] >> 14];
    EXPECT_EQ(samples, (std::vector<int>{16384, 16384, 16384}));
}

TEST(GrassScatterTable, CoarsestGroupHasOneKeyPerBlock) {
    const auto& header = GrassScatterTable::instance().headers[3][5][0];
    EXPECT_EQ(header[kCount], 16u);
    std::vector<std::uint32_t> firsts(header.begin() + kFirstPosition, header.end());
    std::sort(firsts.begin(), firsts.end());
    for (std::uint32_t i = 0; i < 16; ++i) EXPECT_EQ(firsts[i], i);
    const auto& keys = GrassScatterTable::instance().keys;
    for (std::uint32_t i = 0; i < 16; ++i) {
        const std::uint16_t key = keys[header[0] + i];
        EXPECT_EQ((key & 0x7F) % 32, 0);
        EXPECT_EQ(((key >> 7) & 0x7F) % 32, 0);
    }
}

TEST(GrassScatterTable, BuildingTwiceGivesIdenticalTables) {
    GrassScatterTable first;
    first.build();
    GrassScatterTable second;
    second.build();
    second.build();  // a rebuild starts from nothing
    EXPECT_EQ(first.keys, second.keys);
    EXPECT_EQ(first.headers, second.headers);
    EXPECT_EQ(first.keys, GrassScatterTable::instance().keys);
}

}  // namespace
}  // namespace qv::render
