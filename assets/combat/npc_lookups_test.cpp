#include <gtest/gtest.h>

#include "assets/combat/combat_catalog.h"
#include "assets/source/layered_assets.h"
#include "testing/fixtures/combat_tables.h"
#include "testing/support/temp_dir.h"

namespace qv::core {
namespace {

using testing::tsvRows;

class NpcLookupsTest : public ::testing::Test {
protected:
    NpcLookupsTest() {
        auto files = testing::combatCatalogFiles();
        files["live/npc-names.tsv"] =
            tsvRows({{"5", "Muhafız"}, {"6", "Tüccar"}, {"7", "Demirci"}, {"6", "Satıcı"}, {"-2", "Eksi"}});
        files["live/npc-identities.tsv"] = tsvRows({{"1", "5", "Kale Muhafızı"},
                                                    {"1", "8", ""},
                                                    {"2", "6", "Gezgin"},
                                                    {"2", "4294967305", "Kesik"},
                                                    {"1", "99"}});
        files["live/npc-roles.tsv"] = tsvRows({{"5", "3"}, {"5", "4"}});
        files["live/weapons.tsv"] =
            tsvRows({{"120050000", "1", "2", "3"}, {"-120050000", "4", "5", "6"}, {"120050000", "7", "8", "9"}});
        testing::writeDataFiles(dir, files);
        catalog = std::make_unique<CombatCatalog>(source);
    }

    testing::TempDir dir;
    pcshell::LayeredAssets source{{dir.path().string()}};
    std::unique_ptr<CombatCatalog> catalog;
};

TEST_F(NpcLookupsTest, TablesLoadWithLastRowWinning) {
    EXPECT_EQ(catalog->npcNames.at(6), "Satıcı");
    EXPECT_EQ(catalog->npcRoles.at(5), 4);
    EXPECT_EQ(catalog->npcIdentities.at(std::int64_t{2} << 32 | 9), "Kesik");  // low 32 bits of the id
    EXPECT_FALSE(catalog->npcIdentities.contains(std::int64_t{1} << 32 | 99));
}

TEST_F(NpcLookupsTest, DisplayNamePrefersOverridesThenIdentitiesThenPlainNames) {
    EXPECT_EQ(npcDisplayName(*catalog, 5, 1), "Kale Muhafızı");
    EXPECT_EQ(npcDisplayName(*catalog, 8, 1), "NPC #8") << "an empty identity text names nobody";
    EXPECT_EQ(npcDisplayName(*catalog, 6, 1), "NPC #6") << "known under kind 2, so not the plain name";
    EXPECT_EQ(npcDisplayName(*catalog, 6, 2), "Gezgin");
    EXPECT_EQ(npcDisplayName(*catalog, 7, 1), "Demirci");
    EXPECT_EQ(npcDisplayName(*catalog, 7, 3), "Demirci");
    EXPECT_EQ(npcDisplayName(*catalog, 4294967294u, 1), "Eksi");
    EXPECT_EQ(catalog->plainName(-9), "NPC #-9");

    auto overrides = std::make_shared<CombatCatalog::NameOverrides>();
    (*overrides)[1u << 16 | 5] = "Yeni Ad";
    (*overrides)[2u << 16 | 6] = "Başka";
    (*overrides)[3u << 16 | 7] = "Tür 3";
    (*overrides)[1u << 16 | 0] = "Sıfır";
    catalog->replaceNameOverrides(overrides);
    EXPECT_EQ(npcDisplayName(*catalog, 5, 1), "Yeni Ad");
    EXPECT_EQ(npcDisplayName(*catalog, 6, 2), "Başka");
    EXPECT_EQ(catalog->nameOverride(7, 3), std::nullopt);
    EXPECT_EQ(catalog->nameOverride(0, 1), std::nullopt);
    EXPECT_EQ(catalog->nameOverride(65536 + 5, 1), std::nullopt);
    catalog->replaceNameOverrides(nullptr);
    EXPECT_EQ(npcDisplayName(*catalog, 5, 1), "Kale Muhafızı");
}

TEST_F(NpcLookupsTest, WeaponValueOfTheBaseId) {
    EXPECT_EQ(catalog->weaponTableValue(120050000), 9u);
    EXPECT_EQ(catalog->weaponTableValue(120050999), 9u);
    EXPECT_EQ(catalog->weaponTableValue(120051000), 0u);
    EXPECT_EQ(catalog->weaponTableValue(-120050999), 6u) << "truncates towards zero";
    EXPECT_EQ(*catalog->weapons.at(-120050000), (WeaponRecord{4, 5, 6}));
}

}  // namespace
}  // namespace qv::core
