#pragma once

// The login screen's outdoor scene: "live/login-greenvale-v1.bin" ("LGL2":
// textures, meshes, a 65 x 65 ground with its vertex stream) read within hard
// budgets, the grass grown on it from "live/login-grass-masks-v1.bin"
// ("LGM1"), and the cast built on its ground. Runs on the login scene
// preparation thread; touches no GL state.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "render/formats/asset_loader.h"
#include "render/records/texture_image.h"
#include "render/records/zone_records.h"

namespace m3 {

class LoginCast;

inline constexpr const char* kLoginScenePath = "live/login-greenvale-v1.bin";
inline constexpr const char* kLoginGrassPath = "live/login-grass-masks-v1.bin";
inline constexpr std::uint64_t kMaxLoginSceneBytes = 67108864;  // exclusive
inline constexpr std::int32_t kLoginGroundSide = 65;
inline constexpr std::size_t kLoginGroundVertices = 24576;  // 64 x 64 cells, six each

// Position, then two attribute triples the login shaders take as they are.
struct LoginVertex {
    float position[3] = {};
    float first[3] = {};
    float second[3] = {};
};
static_assert(sizeof(LoginVertex) == 36);

// Sixteen floats: horizontal position in 0 and 2, the first tile layer's
// texture coordinates in 6-7 and index in 8, the second's in 9-10 and 11
// (-1 for none).
struct GroundVertex {
    float values[16] = {};
};
static_assert(sizeof(GroundVertex) == 64);

struct LoginMesh {
    static constexpr std::uint32_t kAlphaBlend = 0x1;
    static constexpr std::uint32_t kUnlit = 0x40;
    static constexpr std::uint32_t kNoDepthWrite = 0x100;
    static constexpr std::uint32_t kClampUv = 0x200;
    static constexpr std::uint32_t kNoDepthTest = 0x400;
    static constexpr std::uint32_t kGrassShader = 0x80000000u;  // shader mode 2

    std::int32_t texture = -1;  // index into LoginScene::textures
    std::uint32_t flags = 0;
    std::uint32_t srcBlend = 5;  // blend codes 1-10; others count as 5
    std::uint32_t dstBlend = 5;
    float tint[4] = {};
    std::vector<LoginVertex> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle
    float boundsMin[3] = {1e9f, 1e9f, 1e9f};
    float boundsMax[3] = {-1e9f, -1e9f, -1e9f};
};

struct LoginScene {
    std::vector<qv::render::TextureImage> textures;
    std::vector<LoginMesh> meshes;  // the file's, then the grass
    qv::render::TerrainData ground;  // size, heights and tile words only
    std::int32_t colormapTexture = 0;
    std::int32_t basemapTexture = 0;
    std::int32_t firstTileTexture = 0;  // tiles run from here to the last texture
    std::vector<GroundVertex> groundVertices;
    std::uint64_t sourceBytes = 0;
    std::shared_ptr<const LoginCast> cast;
};

// Builds the cast on the read ground. The cast lives above the readers, so
// the login screen hands its constructor in (LoginCast::build).
using LoginCastBuilder =
    std::function<std::shared_ptr<const LoginCast>(const AssetLoader& loader, const qv::render::TerrainData& ground)>;

// Reads the scene, grows its grass and builds its cast. Every failure is a
// std::runtime_error with the check's own text ("Login scene size", "Login
// texture budget", "Login geometry budget", ...) or a reader text under
// "Lumora green login", "Login image" or "Login grass"; nothing partly read
// is kept.
LoginScene readLoginScene(const AssetLoader& loader, const LoginCastBuilder& buildCast);

// Appends the grass mesh to `scene`, whose ground and ground vertices are
// read: the same blades on every run for the same files.
void readLoginGrass(LoginScene& scene, const AssetLoader& loader);

}  // namespace m3
