#include "render/catalogs/item_appearance.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "testing/gamedata/equipment_files.h"
#include "testing/gamedata/memory_loader.h"

namespace qv::render {
namespace {

using qv::testing::EquipmentFiles;

m3::EquipmentCatalog catalogOf(const EquipmentFiles& files) {
    m3::EquipmentCatalog catalog;
    if (!m3::loadEquipmentCatalog(catalog, qv::testing::memoryLoader(qv::testing::equipmentCatalogFiles(files)))) {
        throw std::logic_error("catalog over its limits");
    }
    return catalog;
}

// Race 1: a default hair for empty helmet slots (item 0), armour 120000 with
// a variant 120005, a shield, and a costume with its own legs.
EquipmentFiles outfit() {
    EquipmentFiles files;
    files.equipment = {
        {120000, 1, 4, -1, "upper", "item/upper_120.m3cpart"},       // 0
        {0, 1, 1, -1, "hair", "item/hair_default.m3cpart"},          // 1
        {310000, 1, 8, 14, "shield", "item/shield_310.m3cplug"},     // 2
        {120005, 1, 4, -1, "upper", "item/upper_120_5.m3cpart"},     // 3
        {460000, 1, 46, -1, "lower", "item/costume_lower.m3cpart"},  // 4
        {460000, 1, 46, -1, "upper", "item/costume_upper.m3cpart"},  // 5
        {120000, 1, 10, -1, "lower", "item/lower_120.m3cpart"},      // 6: not slot 4, never collected for it
    };
    return files;
}

std::vector<std::string> paths(const std::vector<m3::EquipmentEntry>& rows) {
    std::vector<std::string> out;
    for (const m3::EquipmentEntry& row : rows) out.push_back(row.path);
    return out;
}

std::string rowsOf(const m3::EquipmentCatalog& catalog, const EquipmentSlots& items, bool skipLower = false) {
    try {
        std::string text;
        for (const std::string& path : paths(resolveItemParts(catalog, 1, items, skipLower))) text += path + " ";
        return text;
    } catch (const std::runtime_error& e) {
        return e.what();
    }
}

TEST(ItemAppearance, CollectsBaseAndVariantRowsInCatalogOrder) {
    const m3::EquipmentCatalog catalog = catalogOf(outfit());
    EquipmentSlots items{};
    items[8] = 310000;
    items[4] = 120005;
    items[46] = 460000;
    // Slot 1 is empty: its lookup of item 0 finds the default hair.
    EXPECT_EQ(rowsOf(catalog, items),
              "item/upper_120.m3cpart item/hair_default.m3cpart item/shield_310.m3cplug item/upper_120_5.m3cpart "
              "item/costume_lower.m3cpart item/costume_upper.m3cpart ");
    EXPECT_EQ(rowsOf(catalog, items, true),
              "item/upper_120.m3cpart item/hair_default.m3cpart item/shield_310.m3cplug item/upper_120_5.m3cpart "
              "item/costume_upper.m3cpart ")
        << "the costume's lower part is skipped";

    EquipmentSlots base{};
    base[4] = 120000;
    EXPECT_EQ(rowsOf(catalog, base), "item/upper_120.m3cpart item/hair_default.m3cpart ")
        << "a base item is collected once";
    EXPECT_TRUE(resolveItemParts(catalog, 2, base, false).empty()) << "another race has no rows";
}

TEST(ItemAppearance, RequirementsMustBeInTheCatalog) {
    EquipmentFiles files = outfit();
    files.requirements = {{120000, 1, 4, "upper", "item/upper_120.m3cpart"}};
    EquipmentSlots items{};
    items[4] = 120000;
    EXPECT_EQ(rowsOf(catalogOf(files), items), "item/upper_120.m3cpart item/hair_default.m3cpart ");

    files.requirements = {{120000, 1, 4, "upper", "item/upper_120_new.m3cpart"}};
    EXPECT_EQ(rowsOf(catalogOf(files), items),
              "Missing exact Lumora item appearance: 120000 race 1 item/upper_120_new.m3cpart");
    items[4] = 120007;
    EXPECT_EQ(rowsOf(catalogOf(files), items),
              "Missing exact Lumora item appearance: 120007 race 1 item/upper_120_new.m3cpart")
        << "a variant without its own requirement is held to its base's";

    // The variant's own requirement for the same slot and part decides.
    files.requirements.push_back({120005, 1, 4, "upper", "item/upper_120_5.m3cpart"});
    items[4] = 120005;
    EXPECT_EQ(rowsOf(catalogOf(files), items),
              "item/upper_120.m3cpart item/hair_default.m3cpart item/upper_120_5.m3cpart ");
    files.requirements.back().path = "item/elsewhere.m3cpart";
    EXPECT_EQ(rowsOf(catalogOf(files), items),
              "Missing exact Lumora item appearance: 120005 race 1 item/elsewhere.m3cpart");
}

TEST(ItemAppearance, EmptySlotsAndOtherSlotsAreNotValidated) {
    EquipmentFiles files = outfit();
    files.requirements = {{0, 1, 1, "hair", "item/missing.m3cpart"},
                          {120000, 1, 10, "lower", "item/missing.m3cpart"},
                          {460000, 1, 46, "lower", "item/missing.m3cpart"}};
    const m3::EquipmentCatalog catalog = catalogOf(files);
    EquipmentSlots items{};
    items[4] = 120000;
    EXPECT_EQ(rowsOf(catalog, items), "item/upper_120.m3cpart item/hair_default.m3cpart ");
    items[46] = 460000;
    EXPECT_EQ(rowsOf(catalog, items, true),
              "item/upper_120.m3cpart item/hair_default.m3cpart item/costume_upper.m3cpart ")
        << "a skipped lower part is not required either";
    EXPECT_EQ(rowsOf(catalog, items), "Missing exact Lumora item appearance: 460000 race 1 item/missing.m3cpart");
}

TEST(ItemAppearance, SlotSubsetsKeepTheirSlots) {
    EquipmentSlots items{};
    for (std::size_t slot = 0; slot < items.size(); ++slot) items[slot] = std::uint32_t(1000 + slot);
    const EquipmentSlots weapons = weaponItems(items);
    const EquipmentSlots cosmetics = cosmeticItemKey(items);
    for (std::size_t slot = 0; slot < items.size(); ++slot) {
        const bool weapon = slot == 6 || slot == 8;
        const bool cosmetic =
            weapon || slot == 42 || slot == 44 || slot == 45 || slot == 47 || slot == 48 || slot == 50;
        EXPECT_EQ(weapons[slot], weapon ? items[slot] : 0u) << slot;
        EXPECT_EQ(cosmetics[slot], cosmetic ? items[slot] : 0u) << slot;
    }
}

}  // namespace
}  // namespace qv::render
