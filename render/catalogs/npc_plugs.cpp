#include "render/catalogs/npc_plugs.h"

#include "render/catalogs/skill_fx_catalog.h"
#include "render/catalogs/token_stream.h"

namespace qv::render {
namespace {

constexpr const char* kModelsPath = "live/npcs.txt";
constexpr const char* kPlugsPath = "live/npc-plugs.txt";
constexpr const char* kWeaponItemsPath = "live/weapon-fx-items.txt";

// The built-in weapon effect: the item key is the 32-bit pattern of -5.
constexpr std::uint32_t kBuiltInWeaponItem = 4294967291u;
constexpr std::int32_t kBuiltInWeaponEffect = 10041;

}  // namespace

void loadNpcPlugCatalog(NpcPlugCatalog& catalog, const m3::AssetLoader& loader) {
    m3::TokenStream models(loader(kModelsPath));
    for (std::int32_t model = 0; models.read(model);) catalog.models.insert(model);

    m3::TokenStream plugs(loader(kPlugsPath));
    NpcPlugEntry entry;
    while (plugs.group(entry.model, entry.variant, entry.extra, entry.bone, entry.tag, entry.path) ==
           m3::TokenStream::Group::kRead) {
        catalog.plugs.push_back(entry);
        if (entry.variant != 0) {
            catalog.variantModels[variantNpc(entry.variant)] = entry.model;
            catalog.models.insert(variantNpc(entry.variant));
        }
    }
}

void loadWeaponFxCatalog(m3::WeaponFxCatalog& catalog, const m3::AssetLoader& loader) {
    catalog.boundsCache.clear();
    catalog.cachedPasses = nullptr;
    m3::loadSkillFxCatalog(catalog.fx, loader);
    catalog.items.clear();
    m3::TokenStream items(loader(kWeaponItemsPath));
    std::uint32_t item = 0;
    std::int32_t effect = 0;
    while (items.group(item, effect) == m3::TokenStream::Group::kRead) catalog.items[item] = effect;
    catalog.items[kBuiltInWeaponItem] = kBuiltInWeaponEffect;
}

}  // namespace qv::render
