#include "assets/combat/effect_spec.h"

#include <gtest/gtest.h>

#include "assets/source/asset_source.h"
#include "assets/source/layered_assets.h"
#include "testing/fixtures/catalog_files.h"
#include "testing/support/temp_dir.h"

namespace qv::core {
namespace {

class BuffEffectsTest : public ::testing::Test {
protected:
    BuffEffects load(const testing::TextRows& rows) {
        dir.write(kBuffEffectsPath, testing::tsvRows(rows));
        return loadBuffEffects(source);
    }

    testing::TempDir dir;
    pcshell::LayeredAssets source{{dir.path().string()}};
};

TEST_F(BuffEffectsTest, ReadsFlagsAndReplacesRepeatedIds) {
    const auto effects = load({
        {"10", "3", "4", "60", "1", "5", "6", "7", "8", "Güç"},
        {"11", "3", "4", "60", "01", "0", "0", "0", "-8", "kind 3 without flag"},
        {"12", "2", "4", "60", "0", "0", "0", "0", "0", "text", "1"},
        {"13", "3", "4", "60", "0", "0", "0", "0", "0", "text", "0"},
        {"14", "1", "0", "0", "0", "0", "0", "0", "0", "first"},
        {"14", "1", "0", "0", "0", "0", "0", "0", "0", "second"},
    });
    ASSERT_EQ(effects.size(), 5u);
    const EffectSpec& full = *effects.at(10);
    EXPECT_EQ(full.kind, 3);
    EXPECT_EQ(full.type, 4);
    EXPECT_EQ(full.durationSeconds, 60);
    EXPECT_EQ(full.extraValues, (std::array<std::int32_t, 4>{5, 6, 7, 8}));
    EXPECT_TRUE(full.flag);
    EXPECT_FALSE(full.secondFlag);
    EXPECT_EQ(full.text, "Güç");

    EXPECT_FALSE(effects.at(11)->flag);  // "01" is not "1"
    EXPECT_TRUE(effects.at(11)->secondFlag);
    EXPECT_EQ(effects.at(11)->extraValues[3], -8);
    EXPECT_TRUE(effects.at(12)->secondFlag);
    EXPECT_FALSE(effects.at(13)->secondFlag);  // an explicit column wins over the kind rule
    EXPECT_EQ(effects.at(14)->text, "second");
}

TEST_F(BuffEffectsTest, BrokenRowsFail) {
    EXPECT_THROW(load({{"10", "3", "4", "60", "1", "5", "6", "7", "8"}}), std::out_of_range);
    try {
        load({{"10", "3", "x", "60", "1", "5", "6", "7", "8", "t"}});
        FAIL();
    } catch (const AssetError& e) {
        EXPECT_STREQ(e.what(), "Sayı değil: x");
    }
    std::filesystem::remove(dir / kBuffEffectsPath);
    EXPECT_THROW(loadBuffEffects(source), AssetError);
}

}  // namespace
}  // namespace qv::core
