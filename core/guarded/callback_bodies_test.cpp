#include "core/guarded/callback_bodies.h"

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace qv::core {
namespace {

TEST(CallbackBodiesTest, FiveFloatOrder) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::array<float, 5> a, b;
        bool before;
    };
    const std::vector<Case> cases = {
        {{1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, false},
        {{1, 2, 3, 4, 5}, {1, 2, 3, 4, 6}, true},
        {{1, 2, 3, 4, 6}, {1, 2, 3, 4, 5}, false},
        {{0, 9, 9, 9, 9}, {1, 0, 0, 0, 0}, true},
        {{1, nan, 0, 0, 0}, {1, 2, 0, 0, 0}, false},
        {{1, 2, 0, 0, 0}, {1, nan, 0, 0, 0}, false},
        {{0, nan, 0, 0, 0}, {1, 2, 0, 0, 0}, true},  // decided before the NaN
        {{-0.0f, 0, 0, 0, 0}, {0.0f, 0, 0, 0, 0}, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(fiveFloatsBefore(cases[i].a.data(), cases[i].b.data()), cases[i].before) << "case " << i;
    }

    std::vector<std::array<float, 5>> records = {{3, 0, 0, 0, 0}, {1, 5, 0, 0, 0}, {1, 2, 0, 0, 0}};
    std::sort(records.begin(), records.end(),
              [](const auto& a, const auto& b) { return fiveFloatsBefore(a.data(), b.data()); });
    EXPECT_EQ(records[0][1], 2.0f);
    EXPECT_EQ(records[2][0], 3.0f);
}

TEST(CallbackBodiesTest, DiscardingPosterDropsTheTask) {
    bool ran = false;
    EXPECT_EQ(discardingPoster()([&] { ran = true; }, 100), 0);
    EXPECT_FALSE(ran);
}

TEST(CallbackBodiesTest, MenuFilter) {
    const std::map<int, std::vector<int>> idsByKey = {{1, {10, 11}}, {2, {20}}, {3, {}}};
    const std::set<int> menuIds = {11, 30};
    const auto filter = menuFilter(idsByKey, menuIds);
    EXPECT_TRUE(filter(1));
    EXPECT_FALSE(filter(2));
    EXPECT_FALSE(filter(3));
    try {
        filter(4);
        ADD_FAILURE() << "unknown key accepted";
    } catch (const std::out_of_range& error) {
        EXPECT_EQ(std::string(error.what()), "invalid map<K, T> key");
    }
}

}  // namespace
}  // namespace qv::core
