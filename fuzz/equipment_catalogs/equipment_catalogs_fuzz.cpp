#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "render/catalogs/equipment_catalog.h"
#include "render/catalogs/item_appearance.h"
#include "testing/gamedata/equipment_files.h"
#include "testing/gamedata/memory_loader.h"

namespace {

const qv::testing::DataFiles& wardrobe() {
    static const qv::testing::DataFiles files = qv::testing::equipmentCatalogFiles(qv::testing::sampleWardrobe());
    return files;
}

}  // namespace

// The first byte picks which file of the sample catalog the rest replaces.
// A catalog that loads indexes only its own entries, keeps its estimate,
// and answers item lookups for every race it holds.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    qv::testing::DataFiles files = wardrobe();
    constexpr std::size_t kFiles = std::size(qv::testing::kEquipmentCatalogPaths);
    files[qv::testing::kEquipmentCatalogPaths[data[0] % kFiles]] =
        std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    const m3::AssetLoader loader = qv::testing::memoryLoader(std::move(files));
    try {
        m3::loadRebirthLevels(loader);
    } catch (const std::runtime_error&) {
    }
    m3::EquipmentCatalog catalog;
    try {
        if (!m3::loadEquipmentCatalog(catalog, loader)) return 0;
    } catch (const std::runtime_error&) {
        return 0;
    }
    if (catalog.estimatedBytes != m3::estimateCatalogBytes(catalog)) __builtin_trap();
    for (const auto& [key, indices] : catalog.entryIndex) {
        for (std::uint32_t index : indices) {
            if (index >= catalog.entries.size()) __builtin_trap();
            const m3::EquipmentEntry& entry = catalog.entries[index];
            if (qv::render::raceItemKey(entry.race, entry.item) != key) __builtin_trap();
        }
    }
    for (const m3::EquipmentEntry& entry : catalog.entries) {
        qv::render::EquipmentSlots items{};
        if (entry.slot >= 0 && entry.slot < m3::kEquipmentSlots) items[std::size_t(entry.slot)] = entry.item;
        try {
            qv::render::resolveItemParts(catalog, entry.race, items, false);
        } catch (const std::runtime_error&) {
        }
    }
    return 0;
}
