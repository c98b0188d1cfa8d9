#include "render/records/texture_cache.h"

#include <memory>
#include <stdexcept>

#include "render/logprint/log_print.h"
#include "render/records/combat_fx.h"
#include "render/records/dds.h"

namespace qv::render {

std::uint32_t TextureCache::uploadByName(const Reader& reader, CombatFx& fx, const std::string& name) {
    if (auto found = fx.uploadedTextures.find(name); found != fx.uploadedTextures.end()) return found->second;
    if (!reader) throw std::runtime_error("No asset reader for " + name);
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(reader(name));
    TextureImage image;
    const CompressedTexture dds = parseDds(*bytes);
    // The game's texture readers (WebP, stream textures) come with the asset
    // formats; until then only DDS effect textures upload.
    if (!dds.usable()) throw std::runtime_error("Unsupported effect texture: " + name);
    image.width = static_cast<std::int32_t>(dds.width);
    image.height = static_cast<std::int32_t>(dds.height);
    image.source = bytes;
    const std::uint32_t texture = image.upload();
    fx.uploadedTextures[name] = texture;
    pcshell::logPrint(4, "RiveDARozeviz", "SKILL_FX_TEXTURE name=%s texture=%u", name.c_str(), texture);
    return texture;
}

}  // namespace qv::render
