#include "prefs/store/preference_defaults.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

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

TEST(PreferenceDefaultsTest, TableHoldsItsFiveSectionsOfIntsFloatsAndBools) {
    std::map<std::string, int> perSection;
    for (const auto& [pair, value] : qv::ui::preferenceDefaults()) {
        ++perSection[pair.first];
        EXPECT_TRUE(std::holds_alternative<std::int32_t>(value) || std::holds_alternative<float>(value) ||
                    std::holds_alternative<bool>(value))
            << pair.first << "/" << pair.second;
    }
    EXPECT_EQ(perSection, (std::map<std::string, int>{
                              {"camera-panel", 2}, {"game-ui", 3}, {"media-graphics", 44}, {"skill-layout", 64},
                              {"ui-fonts", 4}}));
}

TEST(PreferenceDefaultsTest, TypedDefaultLookupsIgnoreOtherKinds) {
    EXPECT_FALSE(qv::ui::preferenceDefaultBool("media-graphics", "shadows"));
    EXPECT_TRUE(qv::ui::preferenceDefaultBool("media-graphics", "sky"));
    EXPECT_FALSE(qv::ui::preferenceDefaultBool("media-graphics", "no-such-key"));
    EXPECT_EQ(qv::ui::preferenceDefaultInt("media-graphics", "sky"), 0);
    EXPECT_EQ(qv::ui::preferenceDefaultInt("media-graphics", "shadows"), 2);
    EXPECT_EQ(qv::ui::preferenceDefaultInt("camera-panel", "x"), 0);
}

}  // namespace
