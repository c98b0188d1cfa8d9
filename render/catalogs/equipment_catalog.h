#pragma once

// The equipment catalog: which parts a worn item gives a character of a race
// (upper and lower body, hands, feet, helmet, hair, weapons), which of them
// are animated weapons with an effect hull, the exact appearances an item
// must produce, the robes, and a value per weapon item. Built from the text
// catalogs under "live/" by loadEquipmentCatalog, then shared read-only.
//
// Format errors are std::runtime_error with the texts of the table below; a
// required file that cannot be read fails with the loader's own error.
//   "Invalid own animated transform"           a recipe float that is not finite
//   "Truncated own animated recipes"           the recipe file stopped on a bad token
//   "Unmatched exact animated equipment binding"
//   "Truncated exact animated equipment bindings"
//   "Truncated animated FX hull row" / "Trailing animated FX hull row data"
//   "Unmatched animated FX hull identity"      unknown recipe, or a hull outside its folder
//   "Missing animated FX hull equipment row"   "Conflicting animated FX hull"
//   "Animated FX hull slot/bone mismatch"      "Truncated animated FX hull bindings"
//   "Invalid Lumora appearance requirement"    "Truncated Lumora appearance requirements"

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/formats/asset_loader.h"

namespace qv::render {

// The key of an item for a race: the race's 32-bit pattern in the high half,
// the item number in the low half.
constexpr std::uint64_t raceItemKey(std::int32_t race, std::uint32_t item) {
    return (std::uint64_t(std::uint32_t(race)) << 32) | item;
}

// An item number with its last three decimal digits cleared: the base item
// whose catalog rows every variant shares.
constexpr std::uint32_t baseItem(std::uint32_t item) { return item / 1000 * 1000; }

}  // namespace qv::render

namespace m3 {

inline constexpr int kEquipmentSlots = 54;

// One part of one item for one race.
struct EquipmentEntry {
    std::uint32_t item = 0;
    std::int32_t race = 0;
    std::int32_t slot = 0;
    std::int32_t bone = -1;  // a plug's bone; negative for a skinned body part
    std::string part;        // "upper", "lower", "hands", "feet", "helmet", "hair", ...
    std::string path;
    bool animated = false;  // from an exact animated binding
    std::string fxHull;     // the effect hull of an animated weapon entry, as written
};

// For its item and race, an entry with exactly this slot, part and path must
// be in the catalog.
struct AppearanceRequirement {
    std::uint32_t slot = 0;
    std::string part;
    std::string path;
};

// 64-bit FNV-1a over the key's eight bytes, low byte first.
struct RaceItemKeyHash {
    std::size_t operator()(std::uint64_t key) const noexcept;
};

struct EquipmentCatalog {
    std::vector<EquipmentEntry> entries;  // "live/equipment.txt", then the animated bindings
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>, RaceItemKeyHash> entryIndex;
    std::unordered_map<std::uint64_t, std::vector<AppearanceRequirement>, RaceItemKeyHash> requirements;
    std::set<std::uint32_t> robes;
    std::unordered_map<std::uint32_t, std::int32_t> weaponValues;
    std::uint64_t estimatedBytes = 0;
};

inline constexpr std::size_t kMaxEquipmentEntries = 65536;
inline constexpr std::uint64_t kMaxEquipmentCatalogBytes = 25165824;  // 24 MiB

// Clears the catalog and fills it from the catalog files. False when a limit
// was hit (more than 65,536 entries, or an estimated footprint above 24 MiB);
// the catalog must then not be used. Throws on a format error; the catalog
// is then partly filled and discarded by the caller.
bool loadEquipmentCatalog(EquipmentCatalog& catalog, const AssetLoader& loader);

// The catalog's memory footprint as these containers hold it: storage and
// bucket capacities, and every string at its capacity.
std::uint64_t estimateCatalogBytes(const EquipmentCatalog& catalog);

using RebirthLevels = std::unordered_map<std::uint32_t, std::int32_t>;

// "live/rebirth-items.txt": pairs of item and level; a level from 1 to 50 is
// kept (a later pair replaces an earlier one), any other is skipped. Reading
// stops at the first pair that does not extract.
RebirthLevels loadRebirthLevels(const AssetLoader& loader);

}  // namespace m3
