#include "assets/combat/combat_catalog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "assets/items/item_catalog.h"
#include "assets/skills/skill_presentation.h"
#include "assets/source/layered_assets.h"
#include "testing/fixtures/combat_tables.h"
#include "testing/fixtures/skill_tables.h"
#include "testing/support/temp_dir.h"

namespace qv::core {
namespace {

using testing::skillRow;
using testing::tsvRows;

class CombatCatalogTest : public ::testing::Test {
protected:
    CombatCatalogTest() : files(testing::combatCatalogFiles()) {}

    std::unique_ptr<CombatCatalog> build() {
        testing::writeDataFiles(dir, files);
        return std::make_unique<CombatCatalog>(source);
    }

    // The failure text of building with the current files.
    std::string buildError() {
        try {
            build();
        } catch (const AssetError& e) {
            return e.what();
        }
        return "built";
    }

    const Skill& skillOf(const CombatCatalog& catalog, std::int32_t id) {
        const auto* stored = catalog.skill(id);
        if (stored == nullptr) throw std::out_of_range("no skill " + std::to_string(id));
        return **stored;
    }

    testing::TempDir dir;
    pcshell::LayeredAssets source{{dir.path().string()}};
    testing::DataFiles files;
};

TEST_F(CombatCatalogTest, LaterSkillTablesReplaceInPlace) {
    files["live/item-skills.tsv"] = tsvRows({skillRow(7, {{5, 55}}), skillRow(8, {}, 1)});
    files["live/npc-skills.tsv"] = tsvRows({skillRow(500001), skillRow(7, {{5, 66}})});
    const auto catalog = build();
    EXPECT_EQ(catalog->skillOrder, (std::vector<std::int32_t>{7, 8, 101001, 500001}));
    EXPECT_EQ(skillOf(*catalog, 7).column(5), 66);
    EXPECT_EQ(skillOf(*catalog, 8).firstText, "Skill 8");
    EXPECT_EQ(skillOf(*catalog, 8).secondText, "");
    EXPECT_EQ(skillOf(*catalog, 101001).secondText, "Second 101001");
    EXPECT_EQ(catalog->skill(9), nullptr);
    EXPECT_EQ(catalog->buffEffects.at(1)->text, "Hız");
    EXPECT_EQ(catalog->items().find(1000)->name, "Dagger");

    auto shortRow = skillRow(9, {}, 1);
    shortRow.pop_back();
    files["live/item-skills.tsv"] = tsvRows({shortRow});
    EXPECT_THROW(build(), std::out_of_range);
}

TEST_F(CombatCatalogTest, AreaRecoveryPresentationRogueAndFlightColumns) {
    files["live/player-skills.tsv"] = tsvRows({
        skillRow(1, {{12, 11}, {24, 40}}),
        skillRow(2, {{12, 9}, {24, 40}}),
        skillRow(3, {{9, 2}}),
    });
    files["live/skill-areas.tsv"] = tsvRows({{"1", "x", "0.5", "3.5f"}, {"2", "x", "7", "7"}, {"99", "x"}});
    files["live/valet-recovery.tsv"] = tsvRows({{"1", "5", "0", "0"}, {"2", "-3", "0", "0"}, {"3", "4", "0", "1"}});
    files["live/skill-presentation.tsv"] = tsvRows(
        {{"1", "10", "11", "12", "13", "14", "x", "1"}, {"2", "1", "1", "1", "1", "1", "x", "3"}, {"77", "short"}});
    files["live/rogue-rules.tsv"] = tsvRows(
        {{"3", "11", "12", "13", "14", "15", "16", "17", "18", "19", "20", "21", "22", "23", "24", "25", "6", "2", "8"},
         {"99", "short"}});
    files["live/skill-fx/flights.txt"] = tsvRows({{"40", "0.25"}, {"41", "9"}});
    const auto catalog = build();

    const Skill& area = skillOf(*catalog, 1);
    EXPECT_TRUE(area.areaSkill);
    EXPECT_FLOAT_EQ(area.areaValueB, 1.0f);
    EXPECT_FLOAT_EQ(area.areaValueA, 3.5f);
    EXPECT_EQ(area.recoveryValue, 0);
    EXPECT_EQ(area.presentation, (std::array<std::int32_t, 5>{10, 11, 12, 13, 14}));
    EXPECT_EQ(area.presentationCount, 1);
    EXPECT_FLOAT_EQ(area.flightValue, 1.0f);

    const Skill& plain = skillOf(*catalog, 2);
    EXPECT_FALSE(plain.areaSkill);
    EXPECT_FLOAT_EQ(plain.areaValueA, 0.0f);
    EXPECT_EQ(plain.recoveryValue, -3);
    EXPECT_EQ(plain.presentationCount, 3);
    EXPECT_FLOAT_EQ(plain.flightValue, 1.0f);

    const Skill& rogue = skillOf(*catalog, 3);
    EXPECT_EQ(rogue.recoveryValue, 4);
    EXPECT_EQ(rogue.column(1), 11);
    EXPECT_EQ(rogue.column(8), 18);
    EXPECT_EQ(rogue.column(11), 19);
    EXPECT_EQ(rogue.rogueList, (std::vector<std::int32_t>{23, 20, 21, 22}));
    EXPECT_EQ(rogue.rogueValueA, 24);
    EXPECT_EQ(rogue.rogueValueB, 25);
    EXPECT_EQ(rogue.column(9), 6);
    EXPECT_EQ(rogue.column(10), 2);
    EXPECT_EQ(rogue.presentationCount, 1) << "column 9 became 6, so the shared count rule does not apply";
    EXPECT_FLOAT_EQ(rogue.flightValue, 20.0f);
}

TEST_F(CombatCatalogTest, RogueRowWithSharedCountKind) {
    files["live/player-skills.tsv"] = tsvRows({skillRow(3)});
    files["live/rogue-rules.tsv"] =
        tsvRows({{"3", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "-4", "2", "0"}});
    EXPECT_EQ(skillOf(*build(), 3).presentationCount, 1);  // max(-4, 1)
    files["live/rogue-rules.tsv"] =
        tsvRows({{"3", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "5", "2", "0"}});
    EXPECT_EQ(skillOf(*build(), 3).presentationCount, 5);
    files["live/rogue-rules.tsv"] =
        tsvRows({{"3", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "5", "2"}});
    EXPECT_THROW(build(), std::out_of_range);
}

TEST_F(CombatCatalogTest, ValetZoneSupport) {
    files["live/player-skills.tsv"] = tsvRows({skillRow(1, {{9, 9}, {12, 6}}), skillRow(2, {{9, 9}, {12, 2}})});
    files["live/valet-zone-support.tsv"] = tsvRows({{"1", "21", "1", "70"}});
    EXPECT_EQ(build()->valetZoneSupport.at(1), (std::set<std::int32_t>{1, 21, 70}));

    const struct {
        testing::TextRows rows;
        std::string error;
    } cases[] = {
        {{{"1", "7", "7"}}, "Diviv zone support zone"},
        {{{"1", "0"}}, "Diviv zone support zone"},
        {{{"1", "7"}, {"1", "8"}}, "Diviv zone support skill"},
        {{{"2", "7"}}, "Diviv zone support skill"},
        {{{"3", "7"}}, "Diviv zone support skill"},
        {{{"1"}}, "Diviv zone support fields"},
        {{{"1", "x"}}, "Sayı değil: x"},
    };
    for (const auto& c : cases) {
        files["live/valet-zone-support.tsv"] = tsvRows(c.rows);
        EXPECT_EQ(buildError(), c.error);
    }
    files.erase("live/valet-zone-support.tsv");
    std::filesystem::remove(dir / "live/valet-zone-support.tsv");
    EXPECT_TRUE(build()->valetZoneSupport.empty());
}

TEST_F(CombatCatalogTest, PotionRowsAddSkillsAndCompleteItems) {
    auto potion = std::vector<std::string>{"1000", "3", "4", "500", "-25", "x", "x"};
    const auto skill = skillRow(101001, {{3, 77}});
    potion.insert(potion.end(), skill.begin(), skill.end());
    files["live/potion-items.tsv"] = tsvRows({potion});
    const auto catalog = build();
    const Skill& added = skillOf(*catalog, 101001);
    EXPECT_EQ(added.column(3), 77);
    EXPECT_EQ(added.recoveryValue, -25);
    EXPECT_EQ(catalog->skillOrder.front(), 101001);
    const auto item = catalog->items().find(1000);
    EXPECT_EQ(item->potionSkillId, 101001);
    EXPECT_EQ(item->amountKind, 3);
    EXPECT_EQ(item->amountValue, 4);
    EXPECT_EQ(item->amountExtra, 500);
    EXPECT_TRUE(item->amountLoaded);

    for (std::size_t columns : {std::size_t{6}, std::size_t{33}}) {
        files["live/potion-items.tsv"] = tsvRows({std::vector<std::string>(potion.begin(), potion.begin() + columns)});
        EXPECT_EQ(buildError(), "potion-items satırı kısa") << columns;
    }
}

TEST_F(CombatCatalogTest, Skills554And560InheritFrom557OfTheirClass) {
    files["live/player-skills.tsv"] =
        tsvRows({skillRow(104554), skillRow(104557, {{13, 31}}), skillRow(105554), skillRow(105557, {{13, 32}}),
                 skillRow(212560), skillRow(212557, {{13, 33}})});
    files["live/skill-presentation.tsv"] = tsvRows({{"104557", "1", "2", "3", "4", "5", "x", "0"}});
    const auto catalog = build();
    EXPECT_EQ(skillOf(*catalog, 104554).values[13], 31);
    EXPECT_EQ(skillOf(*catalog, 104554).presentation, (std::array<std::int32_t, 5>{1, 2, 3, 4, 5}));
    EXPECT_EQ(skillOf(*catalog, 105554).values[13], 0);
    EXPECT_EQ(skillOf(*catalog, 212560).values[13], 33);
}

TEST_F(CombatCatalogTest, SkillsAreSealedReadOnly) {
    const auto catalog = build();
    auto held = *catalog->skill(101001);
    EXPECT_EQ(held->firstText, "Skill 101001");
    auto* writable = const_cast<Skill*>(held.get());
    EXPECT_DEATH(writable->values[0] = 5, "");
}

TEST_F(CombatCatalogTest, RuntimeRulesReplaceColumnsOneToTwelve) {
    files["live/player-skills.tsv"] = tsvRows({skillRow(1, {{5, 50}, {12, 0}}), skillRow(2, {{5, 51}})});
    const auto catalog = build();
    const Skill& one = skillOf(*catalog, 1);
    const Skill& two = skillOf(*catalog, 2);
    SkillRuntimeRules::Columns columns{};
    for (int i = 0; i < 12; ++i) columns[i] = 100 + i;
    columns[11] = 11;

    catalog->applyRuntimeRules(3, {{1, columns}, {404, columns}});
    EXPECT_EQ(one.column(5), 104);
    EXPECT_EQ(one.values[5], 50);
    EXPECT_EQ(one.column(13), 0);
    EXPECT_TRUE(one.isType10To12());  // column 12 now reads 11
    EXPECT_EQ(two.column(5), 51);
    EXPECT_EQ(catalog->runtimeRulesVersion(), 3u);

    catalog->applyRuntimeRules(3, {{2, columns}});
    catalog->applyRuntimeRules(0, {{2, columns}});
    EXPECT_EQ(two.column(5), 51) << "only a newer version applies";

    catalog->applyRuntimeRules(4, {{2, columns}});
    EXPECT_EQ(one.column(5), 50);
    EXPECT_EQ(two.column(5), 104);
    EXPECT_THROW(one.column(26), std::out_of_range);
}

TEST_F(CombatCatalogTest, RuntimeRulesAreSeenWholeWhileReplaced) {
    const auto catalog = build();
    const Skill& skill = skillOf(*catalog, 101001);
    std::atomic<bool> done = false;
    std::atomic<int> torn = 0;
    std::thread reader([&] {
        while (!done) {
            const auto rules = skill.runtimeRules->columns.load();
            if (rules && (*rules)[11] != (*rules)[0]) ++torn;
        }
    });
    for (std::uint32_t version = 1; version <= 300; ++version) {
        SkillRuntimeRules::Columns columns;
        columns.fill(static_cast<std::int32_t>(version));
        catalog->applyRuntimeRules(version, {{101001, columns}});
    }
    done = true;
    reader.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(skill.column(1), 300);
}

TEST_F(CombatCatalogTest, PresentationTableUsesTheKnownSkills) {
    EXPECT_EQ(build()->skillPresentation, nullptr);
    EXPECT_EQ(build()->presentationStatus, "Owned Basic presentation metadata missing (legacy/fixture catalog).");

    testing::SkillPresentationFixtureRow known;
    known.iconId = 3;  // no icon file: a known skill's icon is never read
    testing::SkillPresentationFixtureRow unknown;
    unknown.skillId = 101002;
    unknown.iconId = 4;
    files[testing::skillPresentationPath()] = testing::skillPresentationTable({known, unknown});
    files[testing::skillPresentationIconPath(4)] = testing::webpContainerBytes();
    const auto catalog = build();
    ASSERT_NE(catalog->skillPresentation, nullptr);
    EXPECT_EQ(catalog->presentationStatus, "");
    EXPECT_EQ(catalog->skillPresentation->icons.size(), 1u);
    EXPECT_TRUE(catalog->skillPresentation->icons.contains(4));

    files[testing::skillPresentationPath()] = testing::skillPresentationHeader("2") + "\n";
    EXPECT_EQ(buildError(), "Invalid owned skill presentation header");
}

TEST_F(CombatCatalogTest, MissingRequiredTablesAndBadCellsFail) {
    for (const char* path : {"live/buff-effects.tsv", "live/npc-skills.tsv", "live/weapons.tsv",
                             "live/lumora-items.bin", "live/potion-items.tsv"}) {
        testing::TempDir other;
        auto subset = files;
        subset.erase(path);
        testing::writeDataFiles(other, subset);
        const pcshell::LayeredAssets otherSource({other.path().string()});
        try {
            CombatCatalog catalog(otherSource);
            ADD_FAILURE() << path;
        } catch (const AssetError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Asset bulunamadı: ") + path);
        }
    }
    files["live/npc-roles.tsv"] = tsvRows({{"1", "2147483648"}});
    EXPECT_EQ(buildError(), "Sayı taşması: 2147483648");
    files["live/npc-roles.tsv"] = tsvRows({{"1"}});
    EXPECT_THROW(build(), std::out_of_range);
}

}  // namespace
}  // namespace qv::core
