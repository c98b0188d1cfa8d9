#include "assets/quests/quest_rules.h"

#include <vector>

#include <gtest/gtest.h>

#include "assets/quests/quest_catalog.h"
#include "core/snapshot/snapshot.h"

namespace qv::core {
namespace {

using Row = std::vector<std::int32_t>;

// rule, type, nation, family, minimum level, value key, zone, (unused), minimum experience
Row row(std::int32_t rule, std::int32_t type, std::int32_t nation = 3, std::int32_t family = 5,
        std::int32_t minLevel = 1, std::int32_t valueKey = 0, std::int32_t zone = 0) {
    return {rule, type, nation, family, minLevel, valueKey, zone};
}

Snapshot own() {
    Snapshot s;
    s.nation = 1;
    s.classCode = 105;  // warrior, first promotion
    s.level = 30;
    s.zone = 21;
    s.exp = 500;
    s.maxExp = 1000;
    return s;
}

Quest quest(std::vector<Row> helpers) {
    Quest q;
    q.id = 500;
    q.helpers = std::move(helpers);
    return q;
}

// The index of the chosen row, -1 for none.
int chosen(const Quest& q, const Snapshot& s, int type, int valueKey = 0) {
    const Row* picked = questHelperRow(q, s, type, valueKey);
    if (picked == nullptr) return -1;
    return static_cast<int>(picked - q.helpers.data());
}

TEST(QuestRulesTest, QuestWideConditions) {
    const Snapshot s = own();
    Quest capped = quest({row(1, 0)});
    capped.maxLevel = 29;
    EXPECT_EQ(chosen(capped, s, 0), -1);
    capped.maxLevel = 30;
    EXPECT_EQ(chosen(capped, s, 0), 0);

    Quest staged = quest({row(1, 0)});
    staged.stage = 2;
    EXPECT_EQ(chosen(staged, s, 0), -1);
    staged.stage = 1;
    EXPECT_EQ(chosen(staged, s, 0), 0);

    Quest percent = quest({row(1, 0)});
    percent.level = 30;
    percent.minEXPPercent = 51;
    EXPECT_EQ(chosen(percent, s, 0), -1);
    percent.minEXPPercent = 50;
    EXPECT_EQ(chosen(percent, s, 0), 0);
    Snapshot noMax = s;
    noMax.maxExp = 0;
    EXPECT_EQ(chosen(percent, noMax, 0), -1);
    Snapshot huge = s;
    huge.exp = 0xFFFFFFFFFFFFFFF0ull;
    huge.maxExp = 0xFFFFFFFFFFFFFFFFull;
    EXPECT_EQ(chosen(percent, huge, 0), 0);

    Quest baseOnly = quest({row(1, 0)});
    baseOnly.id = 71;
    EXPECT_EQ(chosen(baseOnly, s, 0), -1);
    Snapshot base = s;
    base.classCode = 101;
    EXPECT_EQ(chosen(baseOnly, base, 0), 0);

    Quest repeatable = quest({row(1, 0)});
    repeatable.repeatable = true;
    EXPECT_EQ(chosen(repeatable, s, 2), 0);
    repeatable.repeatSeconds = 60;
    EXPECT_EQ(chosen(repeatable, s, 2), -1);
}

TEST(QuestRulesTest, RowsThatDoNotFitAreSkipped) {
    const Snapshot s = own();
    Row expRow = row(1, 0, 3, 5, 30);
    expRow.push_back(0);
    expRow.push_back(501);
    struct Case {
        const char* what;
        Row skipped;
        int type;
        int valueKey;
    };
    const std::vector<Case> cases = {
        {"short row", {1, 0, 3, 5, 1, 0}, 0, 0},
        {"other nation", row(1, 0, 2), 0, 0},
        {"other family", row(1, 0, 3, 2), 0, 0},
        {"level too low", row(1, 0, 3, 5, 31), 0, 0},
        {"experience too low at the minimum level", expRow, 0, 0},
        {"other value key", row(1, 0, 3, 5, 1, 8), 0, 7},
        {"value key in another zone", row(1, 0, 3, 5, 1, 7, 22), 0, 7},
        {"other type", row(1, 1), 0, 0},
        {"type 0 for a request of type 2", row(1, 0), 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Row fallback = row(9, c.type, 1, 1, 1, c.valueKey, 21);
        EXPECT_EQ(chosen(quest({c.skipped, fallback}), s, c.type, c.valueKey), 1);
    }
    EXPECT_EQ(chosen(quest({row(1, 0, 1, 1, 30, 7, 21)}), s, 0, 7), 0);
    Row enoughExp = expRow;
    enoughExp[8] = 500;
    EXPECT_EQ(chosen(quest({enoughExp}), s, 0), 0);
}

TEST(QuestRulesTest, LaterRowsReplaceOnlyWithABetterFit) {
    const Snapshot s = own();
    // A request of type 4 takes type 0 rows too, but prefers its own type.
    EXPECT_EQ(chosen(quest({row(1, 0), row(2, 4), row(3, 4, 3, 1)}), s, 4), 2);
    EXPECT_EQ(chosen(quest({row(1, 4), row(2, 0)}), s, 4), 0);
    // Of the same type, a row for the own family beats one for any family,
    // but not the other way round.
    EXPECT_EQ(chosen(quest({row(1, 0), row(2, 0, 3, 1)}), s, 0), 1);
    EXPECT_EQ(chosen(quest({row(1, 0, 3, 1), row(2, 0)}), s, 0), 0);
    EXPECT_EQ(chosen(quest({row(1, 0, 3, 1), row(2, 0, 1, 1)}), s, 0), 0);
}

TEST(QuestRulesTest, PrimaryRuleNarrowsTheRows) {
    const Snapshot s = own();
    Quest q = quest({row(1, 0), row(5, 0, 2), row(5, 0, 1)});
    q.primaryRule = 5;
    EXPECT_EQ(chosen(q, s, 0), 2);
    // No row of the primary rule fits the character: every rule counts.
    Quest unfit = quest({row(1, 0), row(5, 0, 2)});
    unfit.primaryRule = 5;
    EXPECT_EQ(chosen(unfit, s, 0), 0);
    // A requested value key lifts the narrowing.
    Quest keyed = quest({row(1, 0, 3, 5, 1, 7), row(5, 0, 1)});
    keyed.primaryRule = 5;
    EXPECT_EQ(chosen(keyed, s, 0, 7), 0);
}

}  // namespace
}  // namespace qv::core
