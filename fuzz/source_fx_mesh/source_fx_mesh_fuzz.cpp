#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "render/catalogs/source_fx_mesh.h"
#include "render/records/sky.h"

// The first byte picks what the rest is: an even byte a source effect mesh
// (read with flipped winding when bit 1 is set), an odd byte a sky texture
// file whose header is checked. Both fail only with std::runtime_error.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::vector<std::uint8_t> bytes(data + 1, data + size);
    try {
        if (data[0] % 2 == 0) {
            m3::SkillFxCatalog catalog;
            catalog.flipWinding = (data[0] & 2) != 0;
            m3::loadSourceFxMesh(catalog, [&bytes](const std::string&) { return bytes; }, "fuzz.fxm");
            for (const m3::SourceFxPart& part : catalog.sourceMeshes.at("fuzz.fxm").parts) {
                if (part.indices.size() != part.triangles.size() || part.vertices.size() > part.triangles.size()) {
                    __builtin_trap();
                }
                for (std::uint32_t index : part.indices) {
                    if (index >= part.vertices.size()) __builtin_trap();
                }
            }
        } else {
            const qv::render::SkyTextureHeader header = qv::render::checkSkyTexture(bytes, "bounds");
            if (bytes.size() != std::uint64_t(header.width) * header.height * 4 + 5) __builtin_trap();
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}
