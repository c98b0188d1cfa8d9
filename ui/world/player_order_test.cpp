#include "ui/world/player_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace qv::ui {
namespace {

TEST(PlayerOrderTest, DistinguishedIdFirstThenAscendingValues) {
    int firstId = 30;
    const std::unordered_map<int, float> values{{10, 5.0f}, {20, -1.0f}, {30, 100.0f}, {40, 2.5f}, {50, 2.5f}};
    const auto before = playerOrdering(firstId, values);
    std::vector<int> ids{10, 20, 30, 40, 50, 60};
    std::sort(ids.begin(), ids.end(), before);
    EXPECT_EQ(ids, (std::vector<int>{30, 20, 60, 40, 50, 10}));  // 60 has no value: 0

    firstId = 10;  // the order reads the shell's choice when it runs
    std::sort(ids.begin(), ids.end(), before);
    EXPECT_EQ(ids.front(), 10);
    EXPECT_FALSE(before(10, 10));
}

TEST(PlayerOrderTest, ValuesThatAreNotNumbersSortLast) {
    const int firstId = -1;
    std::unordered_map<int, float> values;
    std::vector<int> ids;
    for (int id = 1; id <= 200; ++id) {
        values[id] = id % 7 == 0 ? NAN : static_cast<float>((id * 37) % 101);
        ids.push_back(id);
    }
    std::sort(ids.begin(), ids.end(), playerOrdering(firstId, values));
    const auto firstNan = std::find_if(ids.begin(), ids.end(), [&](int id) { return std::isnan(values[id]); });
    EXPECT_EQ(ids.end() - firstNan, 28);
    EXPECT_TRUE(std::all_of(firstNan, ids.end(), [&](int id) { return std::isnan(values[id]); }));
    EXPECT_TRUE(std::is_sorted(ids.begin(), firstNan, [&](int a, int b) { return values[a] < values[b]; }));
}

}  // namespace
}  // namespace qv::ui
