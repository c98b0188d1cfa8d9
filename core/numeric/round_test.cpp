#include "core/numeric/round.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(RoundSaturated, Cases) {
    const struct {
        float in;
        std::int32_t out;
    } cases[] = {
        {2.5f, 3},         {-2.5f, -2},       {0.49f, 0},   {-0.51f, -1},
        {3.0e9f, 2147483647}, {-3.0e9f, -2147483647 - 1},
        {std::numeric_limits<float>::infinity(), 2147483647},
        {-std::numeric_limits<float>::infinity(), -2147483647 - 1},
        {std::nanf(""), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(qv::ui::roundSaturated(c.in), c.out) << c.in;
}

}  // namespace
