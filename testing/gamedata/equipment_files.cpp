#include "testing/gamedata/equipment_files.h"

#include <cstdio>

namespace qv::testing {
namespace {

template <typename Row, typename Line>
std::string lines(const std::vector<Row>& rows, Line line) {
    std::string text;
    for (const Row& row : rows) text += line(row);
    return text;
}

std::string fields(std::initializer_list<std::string> values) {
    std::string line;
    for (const std::string& value : values) {
        if (!line.empty()) line.push_back('\t');
        line += value;
    }
    return line + "\n";
}

std::string number(std::int32_t value) { return std::to_string(value); }
std::string number(std::uint32_t value) { return std::to_string(value); }

// Nine significant digits give back the same float.
std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", double(value));
    return text;
}

}  // namespace

std::string equipmentLine(const EquipmentRow& row) {
    return fields({number(row.item), number(row.race), number(row.slot), number(row.bone), row.part, row.path});
}

std::string recipeLine(const AnimatedRecipeRow& row) {
    std::string line = fields({number(row.item), number(row.race), number(row.slot), number(row.bone), row.name});
    line.pop_back();
    for (float value : row.transform) line += "\t" + number(value);
    return line + "\n";
}

std::string bindingLine(const AnimatedBindingRow& row) {
    std::string line = equipmentLine(row.entry);
    line.pop_back();
    return line + "\t" + row.recipe + "\n";
}

std::string hullLine(const FxHullRow& row) {
    return fields({number(row.item), number(row.race), number(row.slot), number(row.bone), row.recipe, row.hullPath});
}

std::string requirementLine(const RequirementRow& row) {
    return fields({number(row.item), number(row.race), number(row.slot), row.part, row.path});
}

DataFiles equipmentCatalogFiles(const EquipmentFiles& files) {
    DataFiles out;
    out["live/equipment.txt"] = lines(files.equipment, equipmentLine);
    if (!files.bindings.empty()) {
        out["live/equipment-animated.txt"] = lines(files.bindings, bindingLine);
        out["live/animated-weapons.txt"] = lines(files.recipes, recipeLine);
        out["live/animated-weapon-fx-hulls.txt"] = lines(files.hulls, hullLine);
    }
    out["live/equipment-required.txt"] = lines(files.requirements, requirementLine);
    out["live/equipment-robes.txt"] = lines(files.robes, [](std::uint32_t item) { return number(item) + "\n"; });
    out["live/weapons.tsv"] = lines(files.weapons, [](const WeaponRow& row) {
        return fields({number(row.item), number(row.first), number(row.second), number(row.value)});
    });
    out["live/rebirth-items.txt"] = lines(files.rebirth, [](const RebirthRow& row) {
        return fields({number(row.item), number(row.level)});
    });
    return out;
}

EquipmentFiles sampleWardrobe() {
    EquipmentFiles files;
    files.equipment = {
        {120000, 1, 4, -1, "upper", "item/upper_120.m3cpart"},
        {120001, 1, 4, -1, "upper", "item/upper_120_1.m3cpart"},
        {310000, 1, 8, 14, "shield", "item/shield_310.m3cplug"},
        {120000, 2, 4, -1, "upper", "item/upper_120_r2.m3cpart"},
    };
    AnimatedRecipeRow recipe{505000, 2, 6, 11, "swing"};
    recipe.transform[12] = 0.25f;
    files.recipes = {recipe, recipe};
    files.bindings = {{{505000, 2, 6, 11, "sword", "item/sword_505.m3cplug"}, "swing"}};
    files.hulls = {{505000, 2, 6, 11, "swing", "LIVE/Animated-Weapon-FX-Hulls/Sword.m3pmesh"}};
    files.requirements = {{120001, 1, 4, "upper", "item/upper_120_1.m3cpart"}};
    files.robes = {120000, 130000};
    files.weapons = {{505000, 1, 2, 60}, {505000, 3, 4, 70}, {310000, 0, 0, 80}};
    files.rebirth = {{120001, 12}};
    return files;
}

}  // namespace qv::testing
