#include "world/combat/world_combat.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "assets/combat/combat_catalog.h"
#include "assets/source/layered_assets.h"
#include "core/diag/log.h"
#include "testing/fixtures/combat_tables.h"
#include "testing/support/temp_dir.h"

namespace qv::core {
namespace {

constexpr std::int32_t kPlainSkill = 101001;     // no cool-down column
constexpr std::int32_t kCooldownSkill = 101002;  // 5 s cool-down
constexpr std::int32_t kUnknownSkill = 777;

std::shared_ptr<const CombatCatalog> buildCatalog(const testing::TempDir& dir) {
    auto files = testing::combatCatalogFiles();
    files["live/player-skills.tsv"] =
        testing::tsvRows({testing::skillRow(kPlainSkill), testing::skillRow(kCooldownSkill, {{8, 50}})});
    testing::writeDataFiles(dir, files);
    const pcshell::LayeredAssets source{{dir.path().string()}};
    return std::make_shared<const CombatCatalog>(source);
}

class WorldCombatTest : public ::testing::Test {
protected:
    testing::TempDir dir;
    std::shared_ptr<const CombatCatalog> catalog = buildCatalog(dir);
};

TEST_F(WorldCombatTest, ReadyTimeFollowsUseModeAndCooldown) {
    struct Case {
        const char* name;
        std::int32_t skill;
        bool used;
        int mode;
        std::optional<double> earlierUseAt;  // an earlier use of the same skill, recorded as not used
        bool readyNow;
    };
    const Case cases[] = {
        {"not used", kCooldownSkill, false, 0, {}, true},
        {"used without cool-down", kPlainSkill, true, 0, {}, false},
        {"mode 1 with own cool-down", kCooldownSkill, true, 1, {}, true},
        {"mode 1 without own cool-down", kPlainSkill, true, 1, {}, false},
        {"unknown skill in mode 1", kUnknownSkill, true, 1, {}, false},
        {"cool-down past its earlier ready time", kCooldownSkill, true, 0, 3.0, true},
        {"cool-down at its earlier ready time", kCooldownSkill, true, 0, 10.0, false},
        {"past an earlier ready time without cool-down", kPlainSkill, true, 0, 3.0, false},
        {"cool-down without an earlier use", kCooldownSkill, true, 0, {}, false},
    };
    for (const auto& c : cases) {
        WorldCombat combat(catalog);
        if (c.earlierUseAt) {
            combat.recordSkillUse(c.skill, false, 0, 0, 0, *c.earlierUseAt);
            combat.recordSkillUse(kUnknownSkill + 1, false, 0, 0, 0, *c.earlierUseAt);  // not the last one any more
        }
        combat.recordSkillUse(c.skill, c.used, 11, 22, c.mode, 10.0);
        const auto use = combat.skillUse(c.skill);
        ASSERT_TRUE(use) << c.name;
        EXPECT_EQ(use->usedAt, 10.0) << c.name;
        EXPECT_EQ(use->value1, 11) << c.name;
        EXPECT_EQ(use->value2, 22) << c.name;
        if (c.readyNow) {
            EXPECT_EQ(use->readyAt, 10.0) << c.name;
        } else {
            EXPECT_TRUE(std::isinf(use->readyAt)) << c.name;
        }
        EXPECT_EQ(use->ownCooldown, c.skill == kCooldownSkill) << c.name;
    }
}

TEST_F(WorldCombatTest, RepeatOfTheLastSkillIsIgnored) {
    WorldCombat combat(catalog);
    combat.recordSkillUse(kPlainSkill, true, 1, 0, 0, 1.0);
    combat.recordSkillUse(kPlainSkill, false, 2, 0, 0, 2.0);
    EXPECT_EQ(combat.skillUse(kPlainSkill)->value1, 1);
    combat.recordSkillUse(kCooldownSkill, true, 0, 0, 0, 3.0);
    combat.recordSkillUse(kPlainSkill, false, 3, 0, 0, 4.0);
    EXPECT_EQ(combat.skillUse(kPlainSkill)->value1, 3);
}

TEST_F(WorldCombatTest, SixtyFifthUseRemovesTheOldest) {
    WorldCombat combat(catalog);
    for (int i = 1; i <= 64; ++i) combat.recordSkillUse(i, true, 0, 0, 0, i);
    EXPECT_EQ(combat.skillUseCount(), 64u);
    combat.recordSkillUse(1, true, 0, 0, 0, 65.0);  // a newer use makes skill 1 the newest
    combat.recordSkillUse(65, true, 0, 0, 0, 66.0);
    EXPECT_EQ(combat.skillUseCount(), 64u);
    EXPECT_TRUE(combat.skillUse(1));
    EXPECT_FALSE(combat.skillUse(2));
    EXPECT_TRUE(combat.skillUse(65));
}

TEST_F(WorldCombatTest, BarCallbackRunsForTheAwaitedSkillOutsideTheLock) {
    WorldCombat combat(catalog);
    int calls = 0;
    combat.waitForSkill(kCooldownSkill, [&] {
        ++calls;
        // The bar may read the combat state from another thread while it reacts.
        std::thread reader([&] { EXPECT_TRUE(combat.skillUse(kCooldownSkill)); });
        reader.join();
    });
    combat.recordSkillUse(kPlainSkill, true, 0, 0, 0, 1.0);
    EXPECT_EQ(calls, 0);
    combat.recordSkillUse(kCooldownSkill, true, 0, 0, 0, 2.0);
    EXPECT_EQ(calls, 1);

    combat.waitForSkill(kPlainSkill, {});
    const unsigned skipped = emptyCallbackCount();
    combat.recordSkillUse(kPlainSkill, true, 0, 0, 0, 3.0);
    EXPECT_EQ(emptyCallbackCount(), skipped + 1);
}

TEST_F(WorldCombatTest, ConcurrentUsesKeepTheTableBounded) {
    WorldCombat combat(catalog);
    std::atomic<int> barCalls{0};
    combat.waitForSkill(5, [&] { ++barCalls; });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&combat, t] {
            for (int i = 0; i < 500; ++i) combat.recordSkillUse(t * 1000 + i % 100, true, i, t, 0, i);
            combat.recordSkillUse(5, true, 0, 0, 0, 1.0);
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(combat.skillUseCount(), 64u);
    EXPECT_GE(barCalls.load(), 1);
}

}  // namespace
}  // namespace qv::core
