#include "render/character/cosmetics.h"

#include "render/character/part_appearance.h"

namespace qv::render {

void buildCosmetics(Cosmetics::Instance& set, const ::m3::AssetLoader& /*loader*/, const EquipmentSlots& items,
                    std::int32_t /*race*/, const CosmeticLoader& /*models*/) {
    setCosmeticItemKey(set, cosmeticItemKey(items));
}

void setCosmeticItemKey(Cosmetics::Instance& set, const EquipmentSlots& key) {
    set.slotItems.clear();
    for (std::size_t slot = 0; slot < key.size(); ++slot) {
        if (key[slot] != 0) set.slotItems[std::int32_t(slot)] = std::int32_t(key[slot]);
    }
}

void loadCosmeticPart(PlayerRenderer::LookCache& looks, const std::string& root, ::m3::Character& character,
                      const ::m3::AssetLoader& loader, const std::string& path) {
    loadCharacter(looks.parts, root + "/cosmetic/" + path, loader, path, character);
}

CosmeticLoader cosmeticModelHook(std::shared_ptr<PlayerRenderer::LookCache> looks, std::string root) {
    return [looks = std::move(looks), root = std::move(root)](::m3::Character& character, ::m3::AssetLoader loader,
                                                              const std::string& path) {
        loadCosmeticPart(*looks, root, character, loader, path);
    };
}

void shareCosmeticTextures(Cosmetics::Instance& set) {
    for (Cosmetics::Item& item : set.items) item.model.shareTextures();
}

}  // namespace qv::render
