#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qv::render {

class CombatFx;

// Uploads of effect textures by name.
struct TextureCache {
    using Reader = std::function<std::vector<std::uint8_t>(const std::string&)>;

    // Uploads the named texture of an effect set once: reads it with the
    // asset reader and enters it in the set's uploaded table. GL thread only.
    static std::uint32_t uploadByName(const Reader& reader, CombatFx& fx, const std::string& name);
};

}  // namespace qv::render
