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
    out["live/rebirth-items.txt"] =
        lines(files.rebirth, [](const RebirthRow& row) { return fields({number(row.item), number(row.level)}); });
    return out;
}

}  // namespace qv::testing
