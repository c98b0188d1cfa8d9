#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "render/formats/login_scene.h"
#include "testing/gamedata/memory_loader.h"

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

// The scene's length (4 bytes, little-endian, cut to what is there), the
// login scene file, then the grass mask file. Readers fail only with
// std::runtime_error; a scene that reads is whole.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    std::uint32_t length = 0;
    std::memcpy(&length, data, 4);
    const std::size_t sceneBytes = std::min<std::size_t>(length, size - 4);
    const std::string scene(reinterpret_cast<const char*>(data) + 4, sceneBytes);
    const std::string masks(reinterpret_cast<const char*>(data) + 4 + sceneBytes, size - 4 - sceneBytes);
    try {
        const m3::LoginScene read = m3::readLoginScene(
            qv::testing::memoryLoader({{m3::kLoginScenePath, scene}, {m3::kLoginGrassPath, masks}}),
            [](const m3::AssetLoader&, const qv::render::TerrainData&) { return std::shared_ptr<const m3::LoginCast>(); });
        require(read.groundVertices.size() == m3::kLoginGroundVertices && !read.meshes.empty());
        for (const m3::LoginMesh& mesh : read.meshes) {
            for (std::uint32_t index : mesh.indices) require(index < mesh.vertices.size());
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}
