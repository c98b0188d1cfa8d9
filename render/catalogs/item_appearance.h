#pragma once

// Item appearances by race: turning a character's 54 equipment slots into
// the catalog parts to attach, after checking that the catalog holds every
// part an item's exact appearance requires; and the slot subsets the decode
// and the cosmetics work from.

#include <array>
#include <cstdint>
#include <vector>

#include "render/catalogs/equipment_catalog.h"

namespace qv::render {

// Item number per equipment slot; 0 is an empty slot.
using EquipmentSlots = std::array<std::uint32_t, m3::kEquipmentSlots>;

// For every slot, the catalog parts of its item's base and of the item
// itself, sorted by catalog position. Before collecting, an item's required
// appearances must all be in the catalog (a variant's own requirement for a
// slot and part decides over its base's), else std::runtime_error "Missing
// exact Lumora item appearance: <item> race <race> <path>". With `skipLower`
// a "lower" part of slot 46 is neither required nor collected.
std::vector<m3::EquipmentEntry> resolveItemParts(const m3::EquipmentCatalog& catalog, std::int32_t race,
                                              const EquipmentSlots& items, bool skipLower);

// Only the two weapon slots, 6 and 8.
EquipmentSlots weaponItems(const EquipmentSlots& items);

// Only the slots the cosmetic set is built from: 6, 8, 42, 44, 45, 47, 48
// and 50. Two looks with equal keys have the same cosmetics.
EquipmentSlots cosmeticItemKey(const EquipmentSlots& items);

}  // namespace qv::render
