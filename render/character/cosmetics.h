#pragma once

// The cosmetic set of a character (wings, emblems, fairies, talismans,
// animated weapons) as the decodes build it.
//
// This is the least form: the set is built empty and carries the cosmetic
// item key it was built for; its models and effect placements come with
// the full cosmetics decoder.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "render/catalogs/item_appearance.h"
#include "render/formats/asset_loader.h"
#include "render/records/renderers.h"

namespace qv::render {

// Loads one cosmetic model: (character, loader, model path).
using CosmeticLoader = std::function<void(::m3::Character&, ::m3::AssetLoader, const std::string&)>;

// Builds the cosmetic set of the items for the race into `set` (a fresh
// one): for now, an empty set whose item key is cosmeticItemKey(items).
void buildCosmetics(Cosmetics::Instance& set, const ::m3::AssetLoader& loader, const EquipmentSlots& items,
                    std::int32_t race, const CosmeticLoader& models);

// Records `key` as the item key the set stands for (its non-empty slots).
void setCosmeticItemKey(Cosmetics::Instance& set, const EquipmentSlots& key);

// One cosmetic model through the look cache's part cache under root +
// "/cosmetic/" + path.
void loadCosmeticPart(PlayerRenderer::LookCache& looks, const std::string& root, ::m3::Character& character,
                      const ::m3::AssetLoader& loader, const std::string& path);

// The cosmetic loader of the decodes: loadCosmeticPart bound to a shared
// reference of the look cache and the data root.
CosmeticLoader cosmeticModelHook(std::shared_ptr<PlayerRenderer::LookCache> looks, std::string root);

// Shares the texture pixels of every model of the set.
void shareCosmeticTextures(Cosmetics::Instance& set);

}  // namespace qv::render
