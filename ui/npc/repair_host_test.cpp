#include "ui/npc/repair_host.h"

#include <gtest/gtest.h>

namespace qv::ui {
namespace {

TEST(RepairHostTest, DefaultCommandDropsTheAction) {
    RepairHost host;
    bool ran = false;
    host.command([&](core::Snapshot&, core::SessionUiState&) { ran = true; });
    EXPECT_FALSE(ran);
    host.command({});  // an empty action is dropped too
}

}  // namespace
}  // namespace qv::ui
