#include "render/catalogs/item_appearance.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace qv::render {
namespace {

constexpr std::int32_t kCostumeSlot = 46;
constexpr int kWeaponSlots[] = {6, 8};
constexpr int kCosmeticSlots[] = {6, 8, 42, 44, 45, 47, 48, 50};

// One slot's item and its base, for one race.
struct SlotLookup {
    const m3::EquipmentCatalog& catalog;
    std::int32_t race;
    std::int32_t slot;
    std::uint32_t item;
    std::uint32_t base;
    bool skipLower;

    bool skipsLower(const std::string& part) const { return skipLower && slot == kCostumeSlot && part == "lower"; }

    const std::vector<std::uint32_t>* indices(std::uint32_t number) const {
        const auto found = catalog.entryIndex.find(raceItemKey(race, number));
        return found == catalog.entryIndex.end() ? nullptr : &found->second;
    }

    const std::vector<m3::AppearanceRequirement>* requirements(std::uint32_t number) const {
        const auto found = catalog.requirements.find(raceItemKey(race, number));
        return found == catalog.requirements.end() ? nullptr : &found->second;
    }

    bool hasPart(std::uint32_t number, const m3::AppearanceRequirement& required) const {
        const std::vector<std::uint32_t>* list = indices(number);
        if (list == nullptr) return false;
        return std::any_of(list->begin(), list->end(), [&](std::uint32_t index) {
            const m3::EquipmentEntry& entry = catalog.entries[index];
            return entry.slot == std::int32_t(required.slot) && entry.part == required.part &&
                   entry.path == required.path;
        });
    }

    // The variant's own requirement for a slot and part decides over the base's.
    bool decidedByVariant(const m3::AppearanceRequirement& required) const {
        const std::vector<m3::AppearanceRequirement>* exact = requirements(item);
        if (exact == nullptr) return false;
        return std::any_of(exact->begin(), exact->end(), [&](const m3::AppearanceRequirement& own) {
            return own.slot == required.slot && own.part == required.part;
        });
    }

    void validate(std::uint32_t number, bool asBase) const {
        const std::vector<m3::AppearanceRequirement>* list = requirements(number);
        if (list == nullptr) return;
        for (const m3::AppearanceRequirement& required : *list) {
            if (required.slot != std::uint32_t(slot) || skipsLower(required.part)) continue;
            if (asBase && item != base && decidedByVariant(required)) continue;
            if (!hasPart(number, required)) {
                throw std::runtime_error("Missing exact Lumora item appearance: " + std::to_string(item) + " race " +
                                         std::to_string(race) + " " + required.path);
            }
        }
    }

    void collect(std::uint32_t number, std::vector<std::uint32_t>& out) const {
        const std::vector<std::uint32_t>* list = indices(number);
        if (list == nullptr) return;
        for (std::uint32_t index : *list) {
            const m3::EquipmentEntry& entry = catalog.entries[index];
            if (entry.slot == slot && !skipsLower(entry.part)) out.push_back(index);
        }
    }
};

template <std::size_t N>
EquipmentSlots keepSlots(const EquipmentSlots& items, const int (&slots)[N]) {
    EquipmentSlots kept{};
    for (int slot : slots) kept[std::size_t(slot)] = items[std::size_t(slot)];
    return kept;
}

}  // namespace

std::vector<m3::EquipmentEntry> resolveItemParts(const m3::EquipmentCatalog& catalog, std::int32_t race,
                                              const EquipmentSlots& items, bool skipLower) {
    std::vector<std::uint32_t> collected;
    for (std::int32_t slot = 0; slot < m3::kEquipmentSlots; ++slot) {
        const std::uint32_t item = items[std::size_t(slot)];
        const SlotLookup lookup{catalog, race, slot, item, baseItem(item), skipLower};
        if (item != 0) {
            lookup.validate(lookup.base, true);
            if (item != lookup.base) lookup.validate(item, false);
        }
        lookup.collect(lookup.base, collected);
        if (item != lookup.base) lookup.collect(item, collected);
    }
    std::sort(collected.begin(), collected.end());
    std::vector<m3::EquipmentEntry> rows;
    rows.reserve(collected.size());
    for (std::uint32_t index : collected) rows.push_back(catalog.entries[index]);
    return rows;
}

EquipmentSlots weaponItems(const EquipmentSlots& items) { return keepSlots(items, kWeaponSlots); }

EquipmentSlots cosmeticItemKey(const EquipmentSlots& items) { return keepSlots(items, kCosmeticSlots); }

}  // namespace qv::render
