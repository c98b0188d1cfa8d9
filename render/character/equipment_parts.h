#pragma once

// Dressing a character with its equipment: the catalog rows of the worn
// items become skinned parts and plugs on the character; the clan add-on
// ornament; the weapons of a worn NPC model; the paths of the special
// bodies; and the process-wide rebirth levels.
//
// This is the least form of the dressing: parts and plugs are appended in
// catalog order. Replacing body parts, costumes and robes hiding the legs,
// helmets hiding hair and mirrored off-hand weapons come with the full
// equipment application.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "render/catalogs/equipment_catalog.h"
#include "render/catalogs/item_appearance.h"
#include "render/character/part_appearance.h"

namespace qv::render {

// "live/commander-race-" + race + ".m3chr" and "live/npc-" + id + ".m3chr",
// numbers in decimal with their sign.
std::string commanderBodyPath(std::int32_t race);
std::string npcModelPath(std::int32_t id);

// The rebirth level of every item that has one: read on first use from
// "live/rebirth-items.txt" with the first caller's loader, once per process,
// and again by the next caller when that read failed (its error propagates).
const ::m3::RebirthLevels& rebirthLevelsFor(const ::m3::AssetLoader& loader);

// Appends the catalog parts of the items (resolveItemParts for the race): a
// skinned part for a row without a bone, a plug on the row's bone for the
// others, through `parts` when given, else read directly. Each part takes
// its slot's item id and rebirth level, weapons (slots 6 and 8) are marked;
// the character is posed at time 0. Returns the number of rows applied.
// Without a catalog one is built, and a refused one throws "Equipment
// catalog preparation failed". Reader errors propagate.
int applyEquipmentParts(::m3::Character& character, const ::m3::AssetLoader& loader, std::int32_t race,
                        const EquipmentSlots& items, const ::m3::EquipmentCatalog* catalog, const PartLoader& parts);

// The process-wide switches that hide worn items from the look, maintained by
// the game settings: bit 0x8000 hides slot 1, 0x2000 slot 46, 0x4000 slot 43.
// Read and written from any thread.
inline std::atomic<std::uint32_t> hideFlags{0};

// A copy of the slots with the slots hidden by `flags` cleared.
EquipmentSlots hideEquipmentSlots(const EquipmentSlots& slots, std::uint32_t flags);

// The slots as the look shows them under the current `hideFlags`.
inline EquipmentSlots filterAppearance(const EquipmentSlots& slots) {
    return hideEquipmentSlots(slots, hideFlags.load(std::memory_order_relaxed));
}

// The weapons (slots 6 and 8) of the items on a worn NPC model: the plugs
// of the race's catalog rows. Errors propagate.
int attachNpcWeapons(::m3::Character& character, const ::m3::AssetLoader& loader, std::int32_t model, std::int32_t race,
                     const EquipmentSlots& items, const ::m3::EquipmentCatalog* catalog, const PartLoader& parts);

// The equipment catalog that `looks` keeps for the data root `root`, loaded
// when it holds none for that root; nothing when it cannot be loaded.
std::shared_ptr<const ::m3::EquipmentCatalog> equipmentCatalog(PlayerRenderer::LookCache& looks,
                                                               const ::m3::AssetLoader& loader,
                                                               const std::string& root);

}  // namespace qv::render

namespace m3 {

// The clan add-on ornament "item/clanaddon_<race, 3 digits>_<grade>.m3cplug"
// for a race of 1 to 4 or 11 to 13: added when the kind is 1 to 5 (a grade
// outside 1 to 5 then counts as 5) or else when the grade is 1 to 5. The
// added part's item id is -5 for a kind of 1 to 5, else 0. True when added.
bool attachClanAddon(Character& character, const AssetLoader& loader, std::int32_t race, std::int32_t grade,
                  std::int32_t kind, const qv::render::PartLoader& parts);

}  // namespace m3
