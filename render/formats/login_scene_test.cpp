// The login scene file within its budgets, and the grass grown on its ground.

#include "render/formats/login_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "render/formats/terrain.h"
#include "testing/gamedata/ground.h"
#include "testing/gamedata/ground_seeds.h"
#include "testing/gamedata/memory_loader.h"
#include "testing/gamedata/mini_world.h"
#include "testing/gamedata/seeded_random.h"
#include "testing/support/error_text.h"

namespace m3 {
namespace {

using qv::testing::errorText;
using qv::testing::LoginGrassMask;
using qv::testing::LoginMeshSpec;
using qv::testing::LoginSceneSpec;
namespace ntf = qv::testing::ntf;

const LoginCastBuilder kNoCast = [](const AssetLoader&, const qv::render::TerrainData&) {
    return std::shared_ptr<const LoginCast>();
};

// A small texture file; `nameLength` pads its record without changing it.
std::string smallTexture(std::size_t nameLength = 0) {
    qv::testing::SeededRandom random(4);
    qv::testing::NtfSpec spec = qv::testing::ntfTexture(qv::testing::exactImage(4, 4, ntf::kA8R8G8B8, random),
                                                        ntf::kA8R8G8B8);
    spec.name.assign(nameLength, 'n');
    return qv::testing::writeNtf(spec);
}

// Flat ground at height 2 whose every vertex names tile layer `layer` first
// and layer 1 second, with texture coordinates running 0 to 1 over each
// cell. (A second layer of -1 would not do: -1 + 0.5 truncates to mask 0.)
LoginSceneSpec flatScene(int tileTextures = 2, float layer = 0.0f) {
    LoginSceneSpec scene;
    for (int i = 0; i < 2 + tileTextures; ++i) scene.textures.push_back(smallTexture());
    scene.colormapTexture = 0;
    scene.basemapTexture = 1;
    scene.firstTileTexture = 2;
    scene.heights.assign(65 * 65, 2.0f);
    scene.tileWords.assign(65 * 65, 0u);
    scene.groundVertices = qv::testing::loginGroundVertices(scene.heights, layer);
    for (auto& vertex : scene.groundVertices) vertex[11] = 1.0f;
    return scene;
}

LoginGrassMask maskWith(std::int32_t layer, std::initializer_list<std::array<int, 2>> bits) {
    LoginGrassMask mask;
    mask.layer = layer;
    for (const auto& [row, column] : bits) {
        const int bit = row * 32 + column;
        mask.bits[std::size_t(bit / 8)] |= std::uint8_t(1u << (bit % 8));
    }
    return mask;
}

struct Read {
    LoginScene scene;
    std::string failure;
};

Read read(const std::string& sceneFile, const std::string& masks, const LoginCastBuilder& cast = kNoCast) {
    Read result;
    result.failure = errorText([&] {
        result.scene = readLoginScene(
            qv::testing::memoryLoader({{kLoginScenePath, sceneFile}, {kLoginGrassPath, masks}}), cast);
    });
    return result;
}

Read read(const LoginSceneSpec& scene, const std::vector<LoginGrassMask>& masks = {}) {
    return read(qv::testing::writeLoginScene(scene), qv::testing::writeLoginGrassMasks(masks));
}

TEST(LoginScene, TheGeneratorsSceneLoadsWhole) {
    const qv::testing::LoginGround login = qv::testing::loginGround(qv::testing::kMiniWorldSeed);
    const std::string file = qv::testing::writeLoginScene(login.scene);
    const std::string masks = qv::testing::writeLoginGrassMasks(login.grassMasks);
    qv::testing::writeLoginSeed("generated", file, masks);
    int casts = 0;
    const Read result = read(file, masks, [&](const AssetLoader& loader, const qv::render::TerrainData& ground) {
        ++casts;
        EXPECT_EQ(ground.size, 65);
        EXPECT_TRUE(bool(loader));
        return std::shared_ptr<const LoginCast>();
    });
    ASSERT_EQ(result.failure, "");
    EXPECT_EQ(casts, 1);
    const LoginScene& scene = result.scene;
    EXPECT_EQ(scene.sourceBytes, file.size());
    ASSERT_EQ(scene.textures.size(), 4u);
    EXPECT_EQ(scene.textures[0].width, 64);
    EXPECT_EQ(scene.firstTileTexture, 2);
    ASSERT_EQ(scene.meshes.size(), 3u);
    EXPECT_EQ(scene.meshes[0].texture, 1);
    EXPECT_EQ(scene.meshes[0].flags, 0x201u);
    EXPECT_EQ(scene.meshes[0].indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(scene.meshes[0].boundsMin[0], 100.0f);
    EXPECT_EQ(scene.meshes[0].boundsMax[1], 9.0f);
    EXPECT_EQ(scene.meshes[1].texture, -1);
    EXPECT_EQ(scene.meshes[1].tint[3], 0.5f);
    EXPECT_EQ(scene.ground.size, 65);
    EXPECT_EQ(scene.ground.heights, login.scene.heights);
    EXPECT_TRUE(scene.ground.vertices.empty());
    EXPECT_EQ(scene.groundVertices.size(), kLoginGroundVertices);

    const LoginMesh& grass = scene.meshes[2];
    EXPECT_EQ(grass.texture, -1);
    EXPECT_EQ(grass.flags, LoginMesh::kGrassShader);
    EXPECT_EQ(grass.srcBlend, 5u);
    EXPECT_EQ(grass.dstBlend, 6u);
    EXPECT_EQ(grass.tint[0], 0.72f);
    EXPECT_EQ(grass.boundsMin[0], 92.0f);
    EXPECT_EQ(grass.boundsMax[2], 185.0f);
    ASSERT_GT(grass.vertices.size(), 1000u);
    EXPECT_EQ(grass.vertices.size() % 5, 0u);
    EXPECT_EQ(grass.indices.size(), grass.vertices.size() / 5 * 9);
    // No blade stands on the steepest part of the bank.
    for (std::size_t i = 0; i < grass.vertices.size(); i += 5) {
        const float x = (grass.vertices[i].position[0] + grass.vertices[i + 1].position[0]) / 2;
        EXPECT_TRUE(x < 140.0f || x >= 152.0f) << x;
        EXPECT_GE(grass.vertices[i].first[1], 0.66f);
        EXPECT_LE(grass.vertices[i].first[1], 1.0f);
        EXPECT_EQ(grass.vertices[i + 4].second[1], 1.0f);
    }

    // The same files give the same grass.
    const Read again = read(file, masks);
    ASSERT_EQ(again.failure, "");
    const LoginMesh& second = again.scene.meshes[2];
    ASSERT_EQ(second.vertices.size(), grass.vertices.size());
    EXPECT_EQ(std::memcmp(second.vertices.data(), grass.vertices.data(), grass.vertices.size() * sizeof(LoginVertex)),
              0);
    EXPECT_EQ(second.indices, grass.indices);
}

// The game's generator: two draws per sample, four more per blade. With a
// one-bit mask the test walks the same stream and knows where blades stand.
TEST(LoginGrass, BladesFollowTheSeededStream) {
    const Read result = read(flatScene(), {maskWith(0, {{19, 7}})});
    ASSERT_EQ(result.failure, "");
    const LoginMesh& grass = result.scene.meshes.back();
    std::uint32_t state = 464705;
    const auto draw = [&] {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) * 0x1p-24f;
    };
    std::vector<std::array<float, 2>> expected;
    for (int sample = 0; sample < 900000; ++sample) {
        const float x = 92.0f + 74.0f * draw();
        const float z = 88.0f + 97.0f * draw();
        const float fx = x / 4.0f - std::floor(x / 4.0f);
        const float fz = z / 4.0f - std::floor(z / 4.0f);
        if (int(fz * 32) != 19 || int(fx * 32) != 7) continue;
        expected.push_back({x, z});
        for (int k = 0; k < 4; ++k) draw();
    }
    ASSERT_GT(expected.size(), 100u);
    ASSERT_EQ(grass.vertices.size(), expected.size() * 5);
    for (std::size_t b = 0; b < expected.size(); ++b) {
        const LoginVertex& left = grass.vertices[5 * b];
        const LoginVertex& right = grass.vertices[5 * b + 1];
        ASSERT_NEAR((left.position[0] + right.position[0]) / 2, expected[b][0], 1e-3f) << b;
        ASSERT_NEAR((left.position[2] + right.position[2]) / 2, expected[b][1], 1e-3f) << b;
        ASSERT_FLOAT_EQ(left.position[1], 2.0f - 0.025f);
    }
    EXPECT_EQ(grass.indices[9], 5u);
    EXPECT_EQ(grass.indices[17], 9u);
}

TEST(LoginGrass, MasksPickLayersRowsAndColumns) {
    // Layer value 4.6 rounds to mask 5.
    LoginSceneSpec scene = flatScene(6, 4.6f);
    EXPECT_GT(read(scene, {maskWith(5, {{3, 3}})}).scene.meshes.back().vertices.size(), 0u);
    EXPECT_EQ(read(scene, {maskWith(4, {{3, 3}})}).scene.meshes.back().vertices.size(), 0u);
    // A later record for the same layer replaces the earlier one.
    EXPECT_EQ(read(scene, {maskWith(5, {{3, 3}}), maskWith(5, {})}).scene.meshes.back().vertices.size(), 0u);
    // The second layer is asked when the first does not pass.
    EXPECT_GT(read(flatScene(6, 4.6f), {maskWith(1, {{3, 3}})}).scene.meshes.back().vertices.size(), 0u);
    // A value of -1 ("none") is -0.5 truncated toward zero: mask 0.
    LoginSceneSpec none = flatScene(6, 4.6f);
    for (auto& vertex : none.groundVertices) vertex[11] = -1.0f;
    EXPECT_GT(read(none, {maskWith(0, {{3, 3}})}).scene.meshes.back().vertices.size(), 0u);
    // Coordinates 3.99 and -0.25 address rows 31 and 24.
    for (const auto& [v, row] : {std::pair{3.99f, 31}, {-0.25f, 24}}) {
        LoginSceneSpec shifted = flatScene();
        for (auto& vertex : shifted.groundVertices) vertex[7] = v;
        EXPECT_GT(read(shifted, {maskWith(0, {{row, 5}})}).scene.meshes.back().vertices.size(), 0u) << v;
        EXPECT_EQ(read(shifted, {maskWith(0, {{row - 1, 5}})}).scene.meshes.back().vertices.size(), 0u) << v;
    }
    // An empty mask file still appends an empty grass mesh.
    const Read empty = read(flatScene());
    ASSERT_EQ(empty.failure, "");
    ASSERT_EQ(empty.scene.meshes.size(), 1u);
    EXPECT_TRUE(empty.scene.meshes[0].vertices.empty());
    EXPECT_EQ(empty.scene.meshes[0].flags, LoginMesh::kGrassShader);
}

TEST(LoginGrass, MaskFileRefusals) {
    const std::string scene = qv::testing::writeLoginScene(flatScene());
    const std::string sound = qv::testing::writeLoginGrassMasks({maskWith(3, {{1, 1}})});
    const std::pair<std::string, std::string> cases[] = {
        {qv::testing::writeLoginGrassMasks({}, "LGM2"), "Login grass version"},
        {qv::testing::writeLoginGrassMasks({maskWith(1024, {})}), "Login grass: invalid count at 8: 1024 (max 1023)"},
        {sound + "x", "Login grass: unexpected trailing bytes"},
        {sound.substr(0, sound.size() - 1), "Login grass: truncated at 12"},
    };
    for (const auto& [masks, failure] : cases) {
        EXPECT_EQ(read(scene, masks).failure, failure);
        qv::testing::writeLoginSeed(failure, scene, masks);
    }
}

struct SceneCase {
    const char* name;
    std::function<void(LoginSceneSpec&)> damage;
    std::string failure;
};

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

TEST(LoginScene, EveryCheckOfTheFile) {
    const SceneCase cases[] = {
        {"magic", [](LoginSceneSpec& s) { s.magic = "LGL1"; }, "Login scene format"},
        {"129 textures", [](LoginSceneSpec& s) { s.textureCount = 129; },
         "Lumora green login: invalid count at 4: 129 (max 128)"},
        {"texture past the end",
         [](LoginSceneSpec& s) {
             s.meshes.clear();
             s.textures.resize(1);
             s.textureCount = 1;
             s.textures[0] += std::string(1, 'x');  // fine on its own; the cut is below
         },
         "Login image: unexpected trailing bytes"},
        {"mesh without a texture", [](LoginSceneSpec& s) { s.meshes.push_back(LoginMeshSpec{}); }, ""},
        {"mesh texture equal to the count",
         [](LoginSceneSpec& s) {
             s.meshes.push_back(LoginMeshSpec{});
             s.meshes.back().texture = 4;
         },
         "Login texture index"},
        {"mesh texture -2",
         [](LoginSceneSpec& s) {
             s.meshes.push_back(LoginMeshSpec{});
             s.meshes.back().texture = -2;
         },
         "Login texture index"},
        {"index count 4",
         [](LoginSceneSpec& s) {
             LoginMeshSpec mesh;
             mesh.vertices.resize(3);
             mesh.indices = {0, 1, 2, 0};
             s.meshes.push_back(mesh);
         },
         "Login geometry budget"},
        {"index past the vertices",
         [](LoginSceneSpec& s) {
             LoginMeshSpec mesh;
             mesh.vertices.resize(3);
             mesh.indices = {0, 1, 3};
             s.meshes.push_back(mesh);
         },
         "Login vertex index"},
        {"NaN tint",
         [](LoginSceneSpec& s) {
             s.meshes.push_back(LoginMeshSpec{});
             s.meshes.back().tint[2] = nan;
         },
         "Lumora green login: nonfinite float"},
        {"ground side 64", [](LoginSceneSpec& s) { s.groundSide = 64; }, "Login height grid"},
        {"ground side 66", [](LoginSceneSpec& s) { s.groundSide = 66; }, ""},  // the count's offset below
        {"ground vertex count 24575", [](LoginSceneSpec& s) { s.groundVertexCount = 24575; }, "Login ground topology"},
        {"first tile texture past the textures", [](LoginSceneSpec& s) { s.firstTileTexture = 4; }, ""},
        {"layer equal to the layer count", [](LoginSceneSpec& s) { s.groundVertices[77][8] = 2.0f; },
         "Login ground tile"},
        {"layer -1", [](LoginSceneSpec& s) { s.groundVertices[77][11] = -1.0f; }, ""},
        {"layer -1.5", [](LoginSceneSpec& s) { s.groundVertices[77][11] = -1.5f; }, "Login ground tile"},
        {"NaN layer", [](LoginSceneSpec& s) { s.groundVertices[77][8] = nan; }, "Login ground finite"},
        {"NaN normal", [](LoginSceneSpec& s) { s.groundVertices[9][3] = nan; }, "Login ground finite"},
        {"NaN in the unchecked pair", [](LoginSceneSpec& s) { s.groundVertices[9][15] = nan; }, ""},
        {"byte after the ground", [](LoginSceneSpec& s) { s.trailing = "x"; }, "Lumora green login: unexpected trailing bytes"},
    };
    for (const SceneCase& c : cases) {
        SCOPED_TRACE(c.name);
        LoginSceneSpec spec = flatScene();
        c.damage(spec);
        std::string file = qv::testing::writeLoginScene(spec);
        const std::string name = c.name;
        if (name == "texture past the end") {
            // A record one byte longer than what is left of the file.
            file = "LGL2" + std::string("\x01\x00\x00\x00", 4) + std::string("\x10\x00\x00\x00", 4) + "short";
            EXPECT_EQ(read(file, "").failure, "Login texture bounds");
            spec.textures[0] = smallTexture() + "x";
            file = qv::testing::writeLoginScene(spec);
        }
        const std::string failure = read(file, qv::testing::writeLoginGrassMasks({})).failure;
        if (name == "ground side 66" || name == "first tile texture past the textures") {
            EXPECT_TRUE(failure.starts_with("Lumora green login: invalid count at ")) << failure;
            EXPECT_TRUE(failure.ends_with(name == "ground side 66" ? ": 66 (max 65)" : ": 4 (max 3)")) << failure;
        } else {
            EXPECT_EQ(failure, c.failure);
        }
        qv::testing::writeLoginSeed(c.name, file, qv::testing::writeLoginGrassMasks({}));
    }
    // No texture at all: the colormap index has no value to take.
    LoginSceneSpec bare = flatScene();
    bare.textures.clear();
    const std::string failure = read(bare).failure;
    EXPECT_TRUE(failure.ends_with(": 0 (max -1)")) << failure;
}

TEST(LoginScene, ACastFailureEndsTheRead) {
    const Read result = read(qv::testing::writeLoginScene(flatScene()), qv::testing::writeLoginGrassMasks({}),
                             [](const AssetLoader&, const qv::render::TerrainData&) -> std::shared_ptr<const LoginCast> {
                                 throw std::runtime_error("Login cast actor missing");
                             });
    EXPECT_EQ(result.failure, "Login cast actor missing");
}

// Two meshes of 1,500,000 vertices: the second fails on its counts, before
// its vertices.
TEST(LoginScene, GeometryBudgetSpansMeshes) {
    LoginSceneSpec spec = flatScene();
    LoginMeshSpec big;
    big.vertices.resize(1500000);
    spec.meshes = {big};
    LoginMeshSpec second;
    second.vertexCount = 1500000;
    spec.meshes.push_back(second);
    EXPECT_EQ(read(spec).failure, "Login geometry budget");
}

// Three 4096 x 4096 textures are 192 MiB of pixels, over the 160 MiB budget.
TEST(LoginScene, TexturePixelBudget) {
    qv::testing::NtfSpec huge;
    huge.width = huge.height = 4096;
    huge.format = ntf::kDxt1;
    huge.topLevel.assign(4096 * 4096 / 2, '\0');
    LoginSceneSpec spec = flatScene(0);
    spec.textures = {qv::testing::writeNtf(huge), qv::testing::writeNtf(huge), qv::testing::writeNtf(huge)};
    EXPECT_EQ(read(spec).failure, "Login texture budget");
    spec.textures.pop_back();
    spec.groundVertices = qv::testing::loginGroundVertices(spec.heights, -1.0f);
    spec.firstTileTexture = 1;
    EXPECT_EQ(read(spec).failure, "");
}

// The file must be smaller than 64 MiB: a scene padded to exactly that size
// is refused, one byte less is read (through memory: no file on disk).
TEST(LoginScene, SixtyFourMebibytesIsOneByteTooMany) {
    LoginSceneSpec spec = flatScene();
    spec.meshes.push_back(LoginMeshSpec{});
    const std::size_t base = qv::testing::writeLoginScene(spec).size();
    const std::size_t pad = kMaxLoginSceneBytes - 1 - base;
    const std::size_t vertices = pad / 36;
    std::size_t rest = pad - 36 * vertices;
    spec.meshes.back().vertices.resize(vertices);
    spec.meshes.back().indices.assign(3 * (rest / 12), 0);
    rest %= 12;
    spec.textures[3] = smallTexture(rest);
    std::string file = qv::testing::writeLoginScene(spec);
    ASSERT_EQ(file.size(), kMaxLoginSceneBytes - 1);
    const std::string masks = qv::testing::writeLoginGrassMasks({});
    EXPECT_EQ(read(file, masks).failure, "");
    spec.textures[3] = smallTexture(rest + 1);
    file = qv::testing::writeLoginScene(spec);
    ASSERT_EQ(file.size(), kMaxLoginSceneBytes);
    EXPECT_EQ(read(file, masks).failure, "Login scene size");
}

}  // namespace
}  // namespace m3
