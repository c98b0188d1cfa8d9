#include "assets/source/pc_game_data.h"

#include "assets/source/layered_assets.h"
#include "testing/support/memory_preferences.h"

#include <gtest/gtest.h>

namespace {

using qv::testing::MemoryPreferences;

TEST(PcGameDataTest, LastZoneRoundTripsThroughThePreferences) {
    const pcshell::LayeredAssets assets({});
    MemoryPreferences preferences;
    pcshell::PcGameData data(&assets, preferences, "patch-folder");
    EXPECT_EQ(data.assets(), &assets);
    EXPECT_EQ(data.patchFolder(), "patch-folder");

    EXPECT_EQ(data.lastZone(21), 21);
    data.setLastZone(71);
    EXPECT_EQ(data.lastZone(21), 71);
    const qv::ui::PreferenceValue* stored = preferences.get("game-data", "last-zone");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(*stored, qv::ui::PreferenceValue(std::int32_t{71}));
}

TEST(PcGameDataTest, ValueOfAnotherKindCountsAsNotStored) {
    const pcshell::LayeredAssets assets({});
    MemoryPreferences preferences;
    const pcshell::PcGameData data(&assets, preferences, "");
    preferences.set("game-data", "last-zone", qv::ui::PreferenceValue(std::int64_t{71}));
    EXPECT_EQ(data.lastZone(21), 21);
    preferences.set("game-data", "last-zone", qv::ui::PreferenceValue(std::string("71")));
    EXPECT_EQ(data.lastZone(21), 21);
}

}  // namespace
