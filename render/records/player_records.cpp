#include "render/records/player_records.h"

#include <GLES3/gl3.h>

#include <cstring>

#include "render/records/actor_texture_pool.h"

namespace qv::render {

bool sameEmblem(const std::shared_ptr<const ClanEmblem>& a, const std::shared_ptr<const ClanEmblem>& b) {
    if (a == b) return true;
    return a != nullptr && b != nullptr && a->identity[0] == b->identity[0] && a->identity[1] == b->identity[1];
}

bool PreparedCape::Key::equals(const Key& other) const {
    if (owner != other.owner || revision != other.revision || race != other.race ||
        keepEmblemPixels != other.keepEmblemPixels) {
        return false;
    }
    if (std::memcmp(capeValues, other.capeValues, sizeof capeValues) != 0) return false;
    return sameEmblem(emblem, other.emblem);
}

void Cosmetics::Instance::releaseTextures() {
    for (Item& item : items) {
        for (std::uint32_t texture : item.textures) ActorTexturePool::release(texture);
        item.textures.clear();
    }
    items.clear();
    for (auto& list : records) list.clear();
    effectCount = 0;
    itemKey = 0;
}

Cosmetics::SharedSkin::~SharedSkin() {
    mesh.releaseGpu();
    if (skinBuffer != 0) glDeleteBuffers(1, skinBuffer.out());
}

}  // namespace qv::render
