#include "render/records/player_records.h"

#include <GLES3/gl3.h>

#include <cstring>

#include "render/records/actor_texture_pool.h"

namespace qv::render {

bool PreparedCape::Key::equals(const Key& other) const {
    if (owner != other.owner || revision != other.revision || keepEmblemPixels != other.keepEmblemPixels) return false;
    if (std::memcmp(capeValues, other.capeValues, sizeof capeValues) != 0) return false;
    if (emblem == other.emblem) return true;
    return emblem != nullptr && other.emblem != nullptr && *emblem == *other.emblem;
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
