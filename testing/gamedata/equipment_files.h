#pragma once

// Writers of the equipment text catalogs under "live/": the equipment rows,
// the animated weapon recipes, bindings and effect hulls, the appearance
// requirements, the robes, "live/weapons.tsv" and the rebirth items. One row
// a line, fields separated by a tab; the readers see one token stream.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "testing/fixtures/catalog_files.h"

namespace qv::testing {

struct EquipmentRow {
    std::uint32_t item = 0;
    std::int32_t race = 0;
    std::int32_t slot = 0;
    std::int32_t bone = -1;
    std::string part;
    std::string path;
};

struct AnimatedRecipeRow {
    std::uint32_t item = 0;
    std::int32_t race = 0;
    std::int32_t slot = 0;
    std::int32_t bone = 0;
    std::string name;
    std::array<float, 16> transform{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

struct AnimatedBindingRow {
    EquipmentRow entry;
    std::string recipe;
};

struct FxHullRow {
    std::uint32_t item = 0;
    std::int32_t race = 0;
    std::int32_t slot = 0;
    std::int32_t bone = 0;
    std::string recipe;
    std::string hullPath;
};

struct RequirementRow {
    std::uint32_t item = 0;
    std::int32_t race = 0;
    std::int32_t slot = 0;
    std::string part;
    std::string path;
};

struct WeaponRow {
    std::uint32_t item = 0;
    std::int32_t first = 0;  // two columns the catalog reads and ignores
    std::int32_t second = 0;
    std::int32_t value = 0;
};

struct RebirthRow {
    std::uint32_t item = 0;
    std::int32_t level = 0;
};

// Everything the equipment catalog and the rebirth levels read. The
// animated files are written only when there are bindings (recipes and
// hulls then too), as the catalog reads them only then.
struct EquipmentFiles {
    std::vector<EquipmentRow> equipment;
    std::vector<AnimatedRecipeRow> recipes;
    std::vector<AnimatedBindingRow> bindings;
    std::vector<FxHullRow> hulls;
    std::vector<RequirementRow> requirements;
    std::vector<std::uint32_t> robes;
    std::vector<WeaponRow> weapons;
    std::vector<RebirthRow> rebirth;
};

// Each file's text by data path.
DataFiles equipmentCatalogFiles(const EquipmentFiles& files);

// The paths of those files, in a fixed order (the catalog fuzz target picks
// one by its first byte).
inline constexpr const char* kEquipmentCatalogPaths[] = {
    "live/equipment.txt",
    "live/equipment-animated.txt",
    "live/animated-weapons.txt",
    "live/animated-weapon-fx-hulls.txt",
    "live/equipment-required.txt",
    "live/equipment-robes.txt",
    "live/weapons.tsv",
    "live/rebirth-items.txt",
};

// A small catalog: a base and an exact row of race 1, a plug, a row of race
// 2, an animated sword of race 2 with its effect hull (the recipe twice, the
// hull path in upper case), a requirement, robes, weapons (item 505000
// twice) and a rebirth level.
EquipmentFiles sampleWardrobe();

// The one-line texts of single rows, for tests that build broken files.
std::string equipmentLine(const EquipmentRow& row);
std::string recipeLine(const AnimatedRecipeRow& row);
std::string bindingLine(const AnimatedBindingRow& row);
std::string hullLine(const FxHullRow& row);
std::string requirementLine(const RequirementRow& row);

}  // namespace qv::testing
