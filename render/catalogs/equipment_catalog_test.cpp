#include "render/catalogs/equipment_catalog.h"

#include <gtest/gtest.h>

#include <functional>
#include <locale>
#include <set>
#include <stdexcept>

#include "testing/gamedata/equipment_files.h"
#include "testing/gamedata/memory_loader.h"
#include "testing/support/seeds.h"

namespace m3 {
namespace {

using qv::testing::AnimatedBindingRow;
using qv::testing::AnimatedRecipeRow;
using qv::testing::DataFiles;
using qv::testing::EquipmentFiles;
using qv::testing::EquipmentRow;
using qv::testing::FxHullRow;
using qv::testing::RequirementRow;

constexpr const char* kHull = "live/animated-weapon-fx-hulls/sword.m3pmesh";

EquipmentFiles wardrobe() { return qv::testing::sampleWardrobe(); }

std::string cataloguedAs(const DataFiles& files, EquipmentCatalog& catalog) {
    // The catalog fuzz target's selector picks which file of the sample it replaces.
    for (std::size_t selector = 0; selector < std::size(qv::testing::kEquipmentCatalogPaths); ++selector) {
        const auto file = files.find(qv::testing::kEquipmentCatalogPaths[selector]);
        if (file == files.end() || file->second.size() > 65536) continue;  // the limit tests' files are too big to fuzz
        const std::string seed = std::string(1, char(selector)) + file->second;
        qv::testing::writeSeed("equipment_catalogs", "file-" + std::to_string(std::hash<std::string>{}(seed)), seed);
    }
    try {
        return loadEquipmentCatalog(catalog, qv::testing::memoryLoader(files)) ? "loaded" : "too large";
    } catch (const std::exception& e) {
        return e.what();
    }
}

std::string catalogued(const DataFiles& files) {
    EquipmentCatalog catalog;
    return cataloguedAs(files, catalog);
}

std::vector<std::string> partsOf(const EquipmentCatalog& catalog, std::int32_t race, std::uint32_t item) {
    std::vector<std::string> parts;
    const auto found = catalog.entryIndex.find(qv::render::raceItemKey(race, item));
    if (found == catalog.entryIndex.end()) return parts;
    for (std::uint32_t index : found->second) parts.push_back(catalog.entries[index].path);
    return parts;
}

TEST(EquipmentCatalog, ReadsEveryFileOfTheWardrobe) {
    EquipmentCatalog catalog;
    ASSERT_EQ(cataloguedAs(qv::testing::equipmentCatalogFiles(wardrobe()), catalog), "loaded");

    ASSERT_EQ(catalog.entries.size(), 5u);
    const EquipmentEntry& shield = catalog.entries[2];
    EXPECT_EQ(shield.item, 310000u);
    EXPECT_EQ(shield.slot, 8);
    EXPECT_EQ(shield.bone, 14);
    EXPECT_EQ(shield.part, "shield");
    EXPECT_FALSE(shield.animated);
    const EquipmentEntry& sword = catalog.entries[4];
    EXPECT_TRUE(sword.animated);
    EXPECT_EQ(sword.path, "item/sword_505.m3cplug");
    EXPECT_EQ(sword.fxHull, "LIVE/Animated-Weapon-FX-Hulls/Sword.m3pmesh") << "kept as written";

    EXPECT_EQ(partsOf(catalog, 1, 120000), std::vector<std::string>{"item/upper_120.m3cpart"});
    EXPECT_EQ(partsOf(catalog, 2, 120000), std::vector<std::string>{"item/upper_120_r2.m3cpart"});
    EXPECT_EQ(partsOf(catalog, 2, 505000), std::vector<std::string>{"item/sword_505.m3cplug"});
    EXPECT_TRUE(partsOf(catalog, 3, 120000).empty());

    const auto& required = catalog.requirements.at(qv::render::raceItemKey(1, 120001));
    ASSERT_EQ(required.size(), 1u);
    EXPECT_EQ(required[0].slot, 4u);
    EXPECT_EQ(required[0].path, "item/upper_120_1.m3cpart");
    EXPECT_EQ(catalog.robes, (std::set<std::uint32_t>{120000, 130000}));
    EXPECT_EQ(catalog.weaponValues.at(505000), 60) << "the first row of an item wins";
    EXPECT_EQ(catalog.weaponValues.at(310000), 80);
    EXPECT_EQ(catalog.estimatedBytes, estimateCatalogBytes(catalog));
}

TEST(EquipmentCatalog, EstimateCountsThisLibrarysContainers) {
    EquipmentCatalog catalog;
    ASSERT_EQ(cataloguedAs(qv::testing::equipmentCatalogFiles(wardrobe()), catalog), "loaded");
    std::uint64_t expected = 8 * ((catalog.entries.capacity() + 2) * 15 + catalog.weaponValues.bucket_count() +
                                  catalog.entryIndex.bucket_count());
    for (const EquipmentEntry& entry : catalog.entries) {
        expected += 3 + entry.part.capacity() + entry.path.capacity() + entry.fxHull.capacity();
    }
    for (const auto& [key, list] : catalog.entryIndex) expected += 64 + 8 * list.capacity();
    expected += 8 * catalog.requirements.bucket_count();
    for (const auto& [key, list] : catalog.requirements) {
        expected += 64 + 72 * list.capacity();
        for (const AppearanceRequirement& r : list) expected += 2 + r.part.capacity() + r.path.capacity();
    }
    expected += 36 * catalog.robes.size() + 40 * catalog.weaponValues.size();
    EXPECT_EQ(catalog.estimatedBytes, expected);
    EXPECT_GE(catalog.entries[0].fxHull.capacity(), 15u) << "an empty string still counts its inline storage";
}

TEST(EquipmentCatalog, TheEntryAndFootprintLimitsRefuseTheCatalog) {
    EquipmentFiles files;
    files.requirements.clear();
    for (std::uint32_t i = 0; i < kMaxEquipmentEntries; ++i) files.equipment.push_back({i, 1, 4, -1, "upper", "a"});
    EXPECT_EQ(catalogued(qv::testing::equipmentCatalogFiles(files)), "loaded") << "65,536 entries";
    files.equipment.push_back({1, 1, 4, -1, "upper", "a"});
    EXPECT_EQ(catalogued(qv::testing::equipmentCatalogFiles(files)), "too large") << "65,537 entries";

    // Long paths push the same number of entries over 24 MiB.
    files.equipment.pop_back();
    for (EquipmentRow& row : files.equipment) row.path = "item/" + std::string(400, 'p');
    EquipmentCatalog catalog;
    EXPECT_EQ(cataloguedAs(qv::testing::equipmentCatalogFiles(files), catalog), "too large");
    EXPECT_GT(catalog.estimatedBytes, kMaxEquipmentCatalogBytes);
}

TEST(EquipmentCatalog, AnIncompleteLastEquipmentGroupIsDropped) {
    DataFiles files = qv::testing::equipmentCatalogFiles(wardrobe());
    files["live/equipment.txt"] += "777000 1 4 -1 upper";
    EquipmentCatalog catalog;
    ASSERT_EQ(cataloguedAs(files, catalog), "loaded");
    EXPECT_EQ(catalog.entries.size(), 5u);
    EXPECT_TRUE(partsOf(catalog, 1, 777000).empty());
}

TEST(EquipmentCatalog, WithoutAnimatedBindingsTheRecipeAndHullFilesAreNotRead) {
    for (const bool present : {true, false}) {
        DataFiles files = qv::testing::equipmentCatalogFiles(wardrobe());
        files.erase("live/equipment-animated.txt");
        if (present) files["live/equipment-animated.txt"] = "";
        std::set<std::string> asked;
        const AssetLoader files_loader = qv::testing::memoryLoader(files);
        const AssetLoader loader = [&](const std::string& path) {
            asked.insert(path);
            return files_loader(path);
        };
        EquipmentCatalog catalog;
        ASSERT_TRUE(loadEquipmentCatalog(catalog, loader));
        EXPECT_FALSE(asked.count("live/animated-weapons.txt"));
        EXPECT_FALSE(asked.count("live/animated-weapon-fx-hulls.txt"));
        EXPECT_EQ(catalog.entries.size(), 4u);
    }
}

TEST(EquipmentCatalog, NumbersReadTheSameUnderAnyGlobalLocale) {
    // A locale that writes 1.000,5 for one thousand and a half.
    struct CommaDecimals : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    EquipmentFiles files = wardrobe();
    files.recipes[0].transform[13] = 1.5f;
    files.recipes[1].transform[13] = 1.5f;
    files.weapons = {{1000, 1, 2, 1000}};
    EquipmentCatalog catalog;
    const std::string outcome = cataloguedAs(qv::testing::equipmentCatalogFiles(files), catalog);
    std::locale::global(previous);
    ASSERT_EQ(outcome, "loaded");
    EXPECT_EQ(catalog.weaponValues.at(1000), 1000);
}

struct BrokenCatalog {
    const char* name;
    std::function<void(DataFiles&)> damage;
    const char* error;
};

void append(DataFiles& files, const char* path, const std::string& text) { files[path] += text; }

const BrokenCatalog kBrokenCatalogs[] = {
    {"recipe with an infinite float",
     [](DataFiles& f) {
         AnimatedRecipeRow recipe{1, 2, 6, 0, "r"};
         recipe.transform[5] = std::numeric_limits<float>::infinity();
         append(f, "live/animated-weapons.txt", qv::testing::recipeLine(recipe));
     },
     "Invalid own animated transform"},
    {"recipe with a word among its floats",
     [](DataFiles& f) { append(f, "live/animated-weapons.txt", "1 2 6 0 r 1 0 0 0 x"); },
     "Invalid own animated transform"},
    {"recipe file ending inside a header", [](DataFiles& f) { append(f, "live/animated-weapons.txt", "505000 2 6"); },
     "Truncated own animated recipes"},
    {"recipe file stopping on a word", [](DataFiles& f) { append(f, "live/animated-weapons.txt", "header\n"); },
     "Truncated own animated recipes"},
    {"binding of slot 7",
     [](DataFiles& f) {
         f["live/equipment-animated.txt"] =
             qv::testing::bindingLine({{505000, 2, 7, 11, "sword", "item/sword_505.m3cplug"}, "swing"});
     },
     "Unmatched exact animated equipment binding"},
    {"binding of race 0",
     [](DataFiles& f) {
         append(f, "live/animated-weapons.txt", qv::testing::recipeLine({505000, 0, 6, 11, "swing"}));
         f["live/equipment-animated.txt"] =
             qv::testing::bindingLine({{505000, 0, 6, 11, "sword", "item/sword_505.m3cplug"}, "swing"});
     },
     "Unmatched exact animated equipment binding"},
    {"binding of another recipe",
     [](DataFiles& f) {
         f["live/equipment-animated.txt"] =
             qv::testing::bindingLine({{505000, 2, 6, 11, "sword", "item/sword_505.m3cplug"}, "thrust"});
     },
     "Unmatched exact animated equipment binding"},
    {"binding file ending inside a row", [](DataFiles& f) { append(f, "live/equipment-animated.txt", "505000 2"); },
     "Truncated exact animated equipment bindings"},
    {"hull row with five fields",
     [](DataFiles& f) { append(f, "live/animated-weapon-fx-hulls.txt", "505000 2 6 11 swing\n"); },
     "Truncated animated FX hull row"},
    {"hull row with a seventh token",
     [](DataFiles& f) {
         std::string line = qv::testing::hullLine({505000, 2, 6, 11, "swing", kHull});
         line.insert(line.size() - 1, " more");
         f["live/animated-weapon-fx-hulls.txt"] = line;
     },
     "Trailing animated FX hull row data"},
    {"hull of an unknown recipe",
     [](DataFiles& f) {
         f["live/animated-weapon-fx-hulls.txt"] = qv::testing::hullLine({505000, 2, 6, 11, "thrust", kHull});
     },
     "Unmatched animated FX hull identity"},
    {"hull outside the hull folder",
     [](DataFiles& f) {
         f["live/animated-weapon-fx-hulls.txt"] =
             qv::testing::hullLine({505000, 2, 6, 11, "swing", "live/other/sword.m3pmesh"});
     },
     "Unmatched animated FX hull identity"},
    {"hull with an unsafe path",
     [](DataFiles& f) {
         f["live/animated-weapon-fx-hulls.txt"] =
             qv::testing::hullLine({505000, 2, 6, 11, "swing", "live/animated-weapon-fx-hulls/../x"});
     },
     "invalid asset path: live/animated-weapon-fx-hulls/../x"},
    {"hull for an item without rows",
     [](DataFiles& f) {
         append(f, "live/animated-weapons.txt", qv::testing::recipeLine({606000, 2, 6, 11, "swing"}));
         f["live/animated-weapon-fx-hulls.txt"] = qv::testing::hullLine({606000, 2, 6, 11, "swing", kHull});
     },
     "Missing animated FX hull equipment row"},
    {"second hull of an entry",
     [](DataFiles& f) {
         append(f, "live/animated-weapon-fx-hulls.txt",
                qv::testing::hullLine({505000, 2, 6, 11, "swing", "live/animated-weapon-fx-hulls/axe.m3pmesh"}));
     },
     "Conflicting animated FX hull"},
    {"hull whose bone matches no entry",
     [](DataFiles& f) {
         append(f, "live/animated-weapons.txt", qv::testing::recipeLine({505000, 2, 6, 12, "swing"}));
         f["live/animated-weapon-fx-hulls.txt"] = qv::testing::hullLine({505000, 2, 6, 12, "swing", kHull});
     },
     "Animated FX hull slot/bone mismatch"},
    {"requirement of slot 54",
     [](DataFiles& f) {
         append(f, "live/equipment-required.txt", qv::testing::requirementLine({1, 1, 54, "upper", "a"}));
     },
     "Invalid Lumora appearance requirement"},
    {"requirement of slot -1",
     [](DataFiles& f) {
         append(f, "live/equipment-required.txt", qv::testing::requirementLine({1, 1, -1, "upper", "a"}));
     },
     "Invalid Lumora appearance requirement"},
    {"requirement of race 0",
     [](DataFiles& f) {
         append(f, "live/equipment-required.txt", qv::testing::requirementLine({1, 0, 4, "upper", "a"}));
     },
     "Invalid Lumora appearance requirement"},
    {"requirement file stopping on a word",
     [](DataFiles& f) { append(f, "live/equipment-required.txt", "item race\n"); },
     "Truncated Lumora appearance requirements"},
    {"required equipment file missing", [](DataFiles& f) { f.erase("live/equipment.txt"); },
     "Asset unavailable: live/equipment.txt"},
    {"weapons file missing", [](DataFiles& f) { f.erase("live/weapons.tsv"); }, "Asset unavailable: live/weapons.tsv"},
};

class BrokenCatalogTest : public ::testing::TestWithParam<BrokenCatalog> {};

TEST_P(BrokenCatalogTest, FailsWithItsMessage) {
    DataFiles files = qv::testing::equipmentCatalogFiles(wardrobe());
    GetParam().damage(files);
    EXPECT_EQ(catalogued(files), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenCatalogTest, ::testing::ValuesIn(kBrokenCatalogs), [](const auto& param) {
    std::string name = param.param.name;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
});

TEST(EquipmentCatalog, RepeatedHullRowsForOneEntryAreAccepted) {
    EquipmentFiles files = wardrobe();
    files.hulls.push_back(files.hulls[0]);
    EXPECT_EQ(catalogued(qv::testing::equipmentCatalogFiles(files)), "loaded");
}

TEST(RebirthLevels, KeepsLevelsOneToFiftyAndTheLastPairOfAnItem) {
    const DataFiles files = {{"live/rebirth-items.txt", "100 0\n101 51\n102 1\n103 50\n102 7\n104 x 105 3\n"}};
    const RebirthLevels levels = loadRebirthLevels(qv::testing::memoryLoader(files));
    EXPECT_EQ(levels, (RebirthLevels{{102, 7}, {103, 50}}));
}

}  // namespace
}  // namespace m3
