#include "render/character/part_appearance.h"

#include <cstdio>

#include "render/formats/character_file.h"
#include "render/formats/plug_file.h"

namespace qv::render {
namespace {

std::string partKey(const std::string& prefix, const std::string& path, std::int32_t joint, bool mirror, float scale) {
    char tail[96];
    std::snprintf(tail, sizeof tail, "/%u/%d/%a", static_cast<unsigned>(joint), mirror ? 1 : 0, double(scale));
    return prefix + "/" + path + tail;
}

::m3::Part readFresh(const ::m3::Character& rig, const ::m3::AssetLoader& loader, const std::string& path,
                     std::int32_t joint, bool mirror, float scale) {
    if (joint == kSkinnedPart) return ::m3::readPart(rig, loader, path);
    ::m3::Character holder;
    holder.joints = rig.joints;
    ::m3::readPlug(holder, loader, path, joint, mirror, scale);
    return holder.parts.empty() ? ::m3::Part{} : std::move(holder.parts.back());
}

}  // namespace

void loadCharacter(PartAppearanceCache& cache, const std::string& key, const ::m3::AssetLoader& loader,
                   const std::string& path, ::m3::Character& character) {
    const bool enabled = PartAppearanceCache::enabled();
    if (enabled) {
        const PartAppearanceCache::Entry hit = cache.find(key);
        if (hit.character) {
            character = *hit.character;
            return;
        }
    }
    ::m3::readCharacter(character, loader, path);
    character.shareTextures();
    if (enabled) {
        auto kept = std::make_shared<const ::m3::Character>(character);
        const std::uint64_t bytes = kept->estimatedBytes(false);
        cache.store(key, {nullptr, std::move(kept), bytes});
    }
}

::m3::Part loadPart(PartAppearanceCache& cache, const std::string& prefix, const ::m3::Character& rig,
                    const ::m3::AssetLoader& loader, const std::string& path, std::int32_t joint, bool mirror,
                    float scale) {
    const bool enabled = PartAppearanceCache::enabled();
    const std::string key = partKey(prefix, path, joint, mirror, scale);
    if (enabled) {
        const PartAppearanceCache::Entry hit = cache.find(key);
        if (hit.part) return *hit.part;
    }
    ::m3::Part part = readFresh(rig, loader, path, joint, mirror, scale);
    part.texture.sharePixels();
    if (enabled) {
        ::m3::Character alone;
        alone.parts.push_back(part);
        cache.store(key, {std::make_shared<const ::m3::Part>(part), nullptr, alone.estimatedBytes(false)});
    }
    return part;
}

PartLoader cachedPartLoader(std::shared_ptr<PlayerRenderer::LookCache> looks, std::string prefix) {
    return [looks = std::move(looks), prefix = std::move(prefix)](const ::m3::Character& rig, ::m3::AssetLoader loader,
                                                                  const std::string& path, std::int32_t joint,
                                                                  bool mirror, float scale) {
        return loadPart(looks->parts, prefix, rig, loader, path, joint, mirror, scale);
    };
}

}  // namespace qv::render
