#include "prefs/store/preference_defaults.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using qv::ui::preferenceDefault;
using qv::ui::PreferenceValue;

TEST(PreferenceDefaultsTest, LooksUpTypedDefaultsByExactPair) {
    EXPECT_EQ(*preferenceDefault("ui-fonts", "chat"), PreferenceValue(std::int32_t{10}));
    EXPECT_EQ(*preferenceDefault("media-graphics", "sky"), PreferenceValue(true));
    EXPECT_EQ(*preferenceDefault("game-ui", "hidden"), PreferenceValue(std::int32_t{7936}));
    EXPECT_EQ(*preferenceDefault("skill-layout", "1:20:y"), PreferenceValue(0.347222209f));
    EXPECT_EQ(*preferenceDefault("skill-layout", "1:13:x"), PreferenceValue(0.595703125f));
    EXPECT_EQ(preferenceDefault("ui-fonts", "info"), nullptr);
    EXPECT_EQ(preferenceDefault("Media-graphics", "sky"), nullptr);
    EXPECT_EQ(preferenceDefault("game-data", "last-zone"), nullptr);
}

}  // namespace
