#include "ui/hud/combat_hud.h"

#include <gtest/gtest.h>

namespace qv::ui {
namespace {

TEST(CombatHudIcons, WithoutSourcesIconsAreEmpty) {
    CombatHud hud;
    EXPECT_EQ(hud.icon(5), Bitmap{});
    EXPECT_EQ(hud.itemIcon(7), Bitmap{});
}

}  // namespace
}  // namespace qv::ui
