#include "assets/combat/skill_rules.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "assets/combat/skill.h"

namespace qv::core {
namespace {

struct Columns {
    std::int32_t id;
    std::int32_t cost = 0;       // column 5
    std::int32_t item = 0;       // column 6
    std::int32_t kind = 1;       // column 9
    std::int32_t flag = 0;       // column 10
    std::int32_t target = 0;     // column 12
    std::int32_t recovery = 0;
};

Skill skill(const Columns& c) {
    Skill made;
    made.values[0] = c.id;
    made.values[5] = c.cost;
    made.values[6] = c.item;
    made.values[9] = c.kind;
    made.values[10] = c.flag;
    made.values[12] = c.target;
    made.recoveryValue = c.recovery;
    return made;
}

TEST(SkillRulesTest, ItemTiers) {
    EXPECT_EQ(itemTierOf(106802), 1);
    EXPECT_EQ(itemTierOf(206802), 1);
    EXPECT_EQ(itemTierOf(108802), 2);
    EXPECT_EQ(itemTierOf(210802), 3);
    EXPECT_EQ(itemTierOf(112802), 4);
    EXPECT_EQ(itemTierOf(114802), 0);
    EXPECT_EQ(neededItemOf(skill({212802, 0, 5})), 379062000);
    EXPECT_EQ(neededItemOf(skill({500100, 0, 5})), 5);
}

TEST(SkillRulesTest, PassiveSkills) {
    EXPECT_TRUE(isPassiveSkill(skill({100100, 0, 0, 0})));
    EXPECT_FALSE(isPassiveSkill(skill({100100, 0, 0, 1})));
    // The scroll-cast minor healing is not passive.
    EXPECT_FALSE(isPassiveSkill(skill({472001, 0, 381001000, 0, 1})));
    EXPECT_TRUE(isPassiveSkill(skill({472001, 0, 381001000, 0, 0})));
    EXPECT_TRUE(isPassiveSkill(skill({472001, 0, 381002000, 0, 1})));
}

TEST(SkillRulesTest, RecoverySkills) {
    const Columns heal{450000, 0, 379001000, 3, 0, 1, 2};
    EXPECT_TRUE(isRecoverySkill(skill(heal)));

    struct Case {
        const char* what;
        Columns columns;
        bool recovery;
    };
    auto with = [&](auto change) {
        Columns changed = heal;
        change(changed);
        return changed;
    };
    const std::vector<Case> cases = {
        {"id 449999", with([](Columns& c) { c.id = 449999; }), false},
        {"no item but cost 9", with([](Columns& c) { c.item = 0; c.cost = 9; }), true},
        {"no item, cost 8", with([](Columns& c) { c.item = 0; c.cost = 8; }), false},
        {"kind 2", with([](Columns& c) { c.kind = 2; }), false},
        {"target 13", with([](Columns& c) { c.target = 13; }), true},
        {"target 2", with([](Columns& c) { c.target = 2; }), false},
        {"recovery 21", with([](Columns& c) { c.recovery = 21; }), true},
        {"recovery 3", with([](Columns& c) { c.recovery = 3; }), false},
    };
    for (const Case& c : cases) EXPECT_EQ(isRecoverySkill(skill(c.columns)), c.recovery) << c.what;
}

TEST(SkillRulesTest, RuntimeOverridesAreRead) {
    Skill overridden = skill({100100, 0, 0, 0});
    auto columns = std::make_shared<SkillRuntimeRules::Columns>();
    (*columns)[8] = 3;  // column 9
    overridden.runtimeRules->columns.store(columns);
    EXPECT_FALSE(isPassiveSkill(overridden));
}

}  // namespace
}  // namespace qv::core
