#include "ui/settings/device_row.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/diag/log.h"

namespace qv::ui {
namespace {

TEST(DeviceRowTest, LeftStepsBackRightStepsForward) {
    std::vector<int> steps;
    const auto buttons = deviceRowButtons([&](int step) { steps.push_back(step); });
    buttons.left();
    buttons.right();
    buttons.right();
    EXPECT_EQ(steps, (std::vector<int>{-1, 1, 1}));
}

TEST(DeviceRowTest, EmptyStepIsReportedAndSkipped) {
    const auto buttons = deviceRowButtons({});
    const unsigned skipped = core::emptyCallbackCount();
    buttons.left();
    buttons.right();
    EXPECT_EQ(core::emptyCallbackCount(), skipped + 2);
}

}  // namespace
}  // namespace qv::ui
