#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/records/dds.h"

// parseDds never throws; a usable descriptor's levels lie inside the file and
// end exactly at its end.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::uint8_t> file(data, data + size);
    const qv::render::CompressedTexture texture = qv::render::parseDds(file);
    if (!texture.usable()) {
        if (texture.width != 0 || !texture.levels.empty()) __builtin_trap();
        return 0;
    }
    std::uint64_t end = 0;
    for (const auto& level : texture.levels) {
        if (level.offset > size || level.size > size - level.offset) __builtin_trap();
        end = level.offset + level.size;
    }
    if (end != size || texture.width > 4096 || texture.height > 4096 || texture.levels.size() > 13) __builtin_trap();
    return 0;
}
