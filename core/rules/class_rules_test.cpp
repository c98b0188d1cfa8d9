#include "core/rules/class_rules.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/rules/zone_names.h"

namespace qv::core {
namespace {

TEST(ClassRulesTest, FamiliesNamesAndTiers) {
    struct Case {
        std::int32_t code;
        int group;
        int tier;
        std::string name;
    };
    const std::vector<Case> cases = {
        {101, 1, 0, "Warrior"}, {105, 1, 1, "Warrior"}, {206, 1, 2, "Warrior"},
        {102, 2, 0, "Rogue"},   {107, 2, 1, "Rogue"},   {108, 2, 2, "Rogue"},
        {203, 3, 0, "Mage"},    {209, 3, 1, "Mage"},    {110, 3, 2, "Mage"},
        {104, 4, 0, "Priest"},  {111, 4, 1, "Priest"},  {112, 4, 2, "Priest"},
        {113, 0, 0, "Sınıf 113"}, {100, 0, 0, "Sınıf 100"}, {-1, 0, 0, "Sınıf -1"},
        {-105, 0, 0, "Sınıf -105"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(classGroup(c.code), c.group);
        EXPECT_EQ(promotionTier(c.code), c.tier);
        EXPECT_EQ(className(c.code), c.name);
    }
}

TEST(ClassRulesTest, WeaponKinds) {
    const std::vector<std::uint32_t> weapons = {11, 21, 22, 31, 32, 41, 42, 51, 52, 70, 71, 80, 110, 130, 140, 181};
    int found = 0;
    for (std::uint32_t kind = 0; kind < 300; ++kind) found += isWeaponKind(kind) ? 1 : 0;
    EXPECT_EQ(found, 16);
    for (std::uint32_t kind : weapons) EXPECT_TRUE(isWeaponKind(kind)) << kind;
    EXPECT_FALSE(isWeaponKind(0xFFFFFFFFu));
}

TEST(ClassRulesTest, RankBadges) {
    struct Case {
        std::uint32_t first, second;
        int badge;
    };
    const std::vector<Case> cases = {
        {0, 0, 0},     {1, 0, 20},    {5, 3, 31},      {3, 3, 21},   {201, 150, 35}, {0, 1, 30},
        {2, 0, 21},    {10, 0, 22},   {11, 0, 23},     {40, 0, 23},  {41, 0, 24},    {100, 0, 24},
        {101, 0, 25},  {200, 0, 25},  {201, 202, 0},   {7, 9, 22},
        {0x101, 0, 20},  // only the low byte counts
        {0x100, 0x305, 32},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ui::rankBadgeIndex(c.first, c.second), c.badge) << c.first << ", " << c.second;
    }
}

TEST(ClassRulesTest, NameTexts) {
    struct Case {
        std::string text;
        bool valid;
    };
    const std::vector<Case> cases = {
        {"", false},
        {"Aylin", true},
        {std::string(20, 'a'), true},
        {std::string(21, 'a'), false},
        {"Çöğüş", false},            // ğ and ş lie above U+00FF
        {"Çöüé", true},
        {"Ali Veli", true},
        {"Ali\tVeli", false},
        {"\xFF" "abc", false},       // a broken sequence decodes to U+FFFD
        {"\xF0\x9F\x98\x80", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::isValidNameText(c.text), c.valid) << c.text;
}

TEST(ClassRulesTest, ZoneNames) {
    EXPECT_EQ(zoneDisplayName(1), "Halvaren Castle");
    EXPECT_EQ(zoneDisplayName(34), "Vorthane Lair");
    EXPECT_EQ(zoneDisplayName(94), "Vorthane Lair");
    EXPECT_EQ(zoneDisplayName(84), "Frontier Guard War");
    EXPECT_EQ(zoneDisplayName(85), "Rifted Dungeon");
    EXPECT_EQ(zoneDisplayName(105), "Zindan War");
    EXPECT_EQ(zoneDisplayName(199), "Redod Ozera");
    for (std::uint32_t unknown : {0u, 3u, 200u, 0xFFFFFFFFu}) {
        try {
            zoneDisplayName(unknown);
            ADD_FAILURE() << unknown;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), "Unsupported Lumora zone: " + std::to_string(unknown));
        }
    }
}

}  // namespace
}  // namespace qv::core
