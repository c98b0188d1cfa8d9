#include <gtest/gtest.h>

#include "session/presets/perk_state.h"
#include "session/presets/rebirth_state.h"
#include "session/presets/skill_preset_state.h"
#include "session/presets/stat_preset_state.h"

namespace qv::core {
namespace {

TEST(ProgressionStatesTest, NoneAndUnknownValuesStartAtMinusOne) {
    const PerkState perk;
    EXPECT_EQ(perk.selectedPerk, -1);
    EXPECT_TRUE(perk.definitions.empty());

    const RebirthState rebirth;
    for (std::int32_t value : {rebirth.selectedStat, rebirth.pendingStat, rebirth.resultCode, rebirth.resultStat,
                               rebirth.confirmStat, rebirth.confirmAmount}) {
        EXPECT_EQ(value, -1);
    }
    EXPECT_EQ(rebirth.freePoints, 0u);

    const StatPresetState stats;
    EXPECT_EQ(stats.pendingSlot, -1);
    EXPECT_TRUE(stats.presets.empty());

    const SkillPresetState skills;
    EXPECT_EQ(skills.pendingSlot, -1);
    EXPECT_TRUE(skills.barSkills.empty());
}

}  // namespace
}  // namespace qv::core
