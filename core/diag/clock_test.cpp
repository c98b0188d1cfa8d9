#include "core/diag/clock.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(Clocks, AdvanceMonotonicallyAndAgree) {
    const double a = pc::nowMs();
    const std::int64_t s = qv::core::steadyMillis();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const double b = pc::nowMs();
    const std::int64_t t = qv::core::steadyMillis();
    EXPECT_GE(b - a, 19.0);
    EXPECT_GE(t - s, 19);
    // Both read the same monotonic base, so their rates match closely.
    EXPECT_NEAR(b - a, static_cast<double>(t - s), 5.0);
}

}  // namespace
