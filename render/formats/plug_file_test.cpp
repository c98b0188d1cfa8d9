#include "render/formats/plug_file.h"

#include <gtest/gtest.h>

#include <functional>

#include "testing/gamedata/actor_kit.h"
#include "testing/gamedata/characters.h"
#include "testing/gamedata/memory_loader.h"
#include "testing/gamedata/objects.h"
#include "testing/support/failure_text.h"
#include "testing/support/seeds.h"

namespace m3 {
namespace {

using qv::testing::DataFiles;
using qv::testing::PlugSpec;

constexpr const char* kMesh = "item/blade.m3pmesh";

// Four joints; joint j's bind is j units up.
Character rig() { return qv::testing::boundRig(4, 1.0f); }

// One triangle: (0,0,0), (1,0,0), (0,0,1), normals up.
std::string triangleMesh(int repeats = 1) {
    std::vector<qv::testing::MeshVertexSpec> vertices(3);
    vertices[1].position = {1, 0, 0};
    vertices[1].u = 1;
    vertices[2].position = {0, 0, 1};
    vertices[2].v = 1;
    std::vector<std::uint16_t> triangles;
    for (int i = 0; i < repeats; ++i) triangles.insert(triangles.end(), {0, 1, 2});
    return qv::testing::writePmesh(qv::testing::progressiveMesh(vertices, triangles, 3).spec);
}

PlugSpec blade() {
    PlugSpec plug;
    plug.name = "blade";
    plug.joint = 1;
    plug.offset = {1, 0, 0};
    plug.meshPath = kMesh;
    return plug;
}

struct Attached {
    Character character = rig();
    std::string failure;
};

Attached attach(const std::string& plugBytes, std::int32_t joint = -1, bool mirror = false, float scale = 1.0f,
                const std::string& path = "item/blade.m3cplug", DataFiles files = {}) {
    qv::testing::writeSeed("asset_plugs", "plug-" + std::to_string(std::hash<std::string>{}(plugBytes)),
                           std::string(1, '\0') + plugBytes);
    files[path] = plugBytes;
    files.emplace(kMesh, triangleMesh());
    Attached result;
    result.failure = qv::testing::failureText(
        [&] { readPlug(result.character, qv::testing::memoryLoader(files), path, joint, mirror, scale); });
    return result;
}

TEST(PlugFile, PlacesTheMeshOnItsJointInBindSpace) {
    const Attached plain = attach(qv::testing::writePlug(blade()));
    ASSERT_EQ(plain.failure, "(no failure)");
    ASSERT_EQ(plain.character.parts.size(), 1u);
    const Part& part = plain.character.parts[0];
    EXPECT_EQ(part.path, "item/blade.m3cplug");
    EXPECT_EQ(part.bone, 1);
    EXPECT_EQ(part.hullId, 0u);
    EXPECT_EQ(part.texture.width, 1) << "no texture: one white pixel";
    ASSERT_EQ(part.vertices.size(), 3u);
    // Offset (1, 0, 0) on a joint bound one unit up.
    EXPECT_FLOAT_EQ(part.vertices[0].position[0], 1.0f);
    EXPECT_FLOAT_EQ(part.vertices[0].position[1], 1.0f);
    EXPECT_FLOAT_EQ(part.vertices[1].position[0], 2.0f);
    EXPECT_EQ(part.vertices[1].joints, std::vector<std::int32_t>{1});
    EXPECT_EQ(part.vertices[1].weights, std::vector<float>{1.0f});
    EXPECT_EQ(part.indices, (std::vector<std::uint16_t>{0, 1, 2}));
    EXPECT_EQ(part.uvIndices, part.indices);
    EXPECT_EQ(part.uvs[1][0], 1.0f);
    EXPECT_EQ(part.output.size(), 3u);

    // Scale 2 doubles the scale factors and so the translation.
    const Attached doubled = attach(qv::testing::writePlug(blade()), -1, false, 2.0f);
    EXPECT_FLOAT_EQ(doubled.character.parts[0].vertices[1].position[0], 4.0f);
    EXPECT_FLOAT_EQ(doubled.character.parts[0].attachment[12], 2.0f);
}

TEST(PlugFile, MirroringReflectsTheRotationAndTheOffset) {
    PlugSpec plug = blade();
    plug.joint = 0;  // bound at the origin: the attachment is the placement itself
    for (std::size_t i = 0; i < 16; ++i) plug.rotation[i] = float(i + 1) / 16.0f;
    const Attached plain = attach(qv::testing::writePlug(plug));
    const Attached mirrored = attach(qv::testing::writePlug(plug), -1, true);
    for (std::size_t i = 0; i < 12; ++i) {
        const bool flipped = i == 1 || i == 2 || i == 4 || i == 8;
        EXPECT_FLOAT_EQ(mirrored.character.parts[0].attachment[i],
                        flipped ? -plain.character.parts[0].attachment[i] : plain.character.parts[0].attachment[i])
            << i;
    }
    EXPECT_FLOAT_EQ(mirrored.character.parts[0].attachment[12], -1.0f);
}

TEST(PlugFile, TheJointOverrideWinsOverTheFile) {
    PlugSpec plug = blade();
    plug.joint = 99;
    const Attached overridden = attach(qv::testing::writePlug(plug), 3);
    ASSERT_EQ(overridden.failure, "(no failure)");
    EXPECT_EQ(overridden.character.parts[0].bone, 3);
    plug.joint = 4;
    EXPECT_EQ(attach(qv::testing::writePlug(plug)).failure, "Invalid plug bone");
    EXPECT_EQ(attach(qv::testing::writePlug(blade()), 4).failure, "Invalid plug bone");
}

TEST(PlugFile, EmptyPlugsAddNothingAndOnlyAuditedOnesMayCarryBytes) {
    PlugSpec empty;
    const Attached bare = attach(qv::testing::writePlug(empty));
    EXPECT_EQ(bare.failure, "(no failure)");
    EXPECT_TRUE(bare.character.parts.empty());

    empty.metadataCount = 0;
    empty.hullFlag = 0;
    empty.tail = "abcd";
    const std::string extra = qv::testing::writePlug(empty);
    EXPECT_EQ(attach(extra, -1, false, 1.0f, "ITEM/Extra.m3cplug", {{"item/extra.m3cplug", extra}}).failure,
              "Unaudited metadata in empty plug ITEM/Extra.m3cplug");

    for (const qv::testing::PlaceholderPlug& placeholder : qv::testing::placeholderPlugs()) {
        const Attached audited = attach(placeholder.bytes, -1, false, 1.0f, placeholder.path);
        EXPECT_EQ(audited.failure, "(no failure)") << placeholder.path;
        EXPECT_TRUE(audited.character.parts.empty());
        std::string changed = placeholder.bytes;
        changed.back() = char(changed.back() ^ 1);
        EXPECT_EQ(attach(changed, -1, false, 1.0f, placeholder.path).failure,
                  "Unaudited metadata in empty plug " + placeholder.path);
        EXPECT_EQ(attach(placeholder.bytes, -1, false, 1.0f, "item/other.m3cplug").failure,
                  "Unaudited metadata in empty plug item/other.m3cplug");
    }
}

TEST(PlugFile, TheTrailerSkipsMetadataAndReadsTheEffectHull) {
    PlugSpec plug = blade();
    plug.metadataCount = 5;
    plug.metadataBytes = "twelve bytes";
    plug.hullFlag = 1;
    plug.hullMesh = triangleMesh();
    const Attached hulled = attach(qv::testing::writePlug(plug));
    ASSERT_EQ(hulled.failure, "(no failure)");
    EXPECT_EQ(hulled.character.parts[0].hullVertices.size(), 3u);
    EXPECT_NE(hulled.character.parts[0].hullId, 0u);

    // A hull without a mesh: a part without vertices, with the next hull id.
    plug.meshPath.clear();
    const Attached first = attach(qv::testing::writePlug(plug));
    const Attached second = attach(qv::testing::writePlug(plug));
    ASSERT_EQ(first.failure, "(no failure)");
    ASSERT_EQ(first.character.parts.size(), 1u);
    EXPECT_TRUE(first.character.parts[0].vertices.empty());
    EXPECT_EQ(second.character.parts[0].hullId, first.character.parts[0].hullId + 1);
}

TEST(PlugFile, BrokenPlugsFailWithTheirMessages) {
    struct Case {
        const char* name;
        std::function<void(PlugSpec&)> damage;
        std::string error;
    };
    const Case cases[] = {
        {"texture without a mesh",
         [](PlugSpec& p) {
             p.meshPath.clear();
             p.texturePath = "item/blade.rgba";
         },
         "Nonempty plug texture without an authored mesh"},
        {"hull flag 2", [](PlugSpec& p) { p.hullFlag = 2; }, "Invalid plug FX hull flag"},
        {"metadata count over 10000",
         [](PlugSpec& p) {
             p.metadataCount = 10001;
             p.hullFlag = 0;
         },
         "item/blade.m3cplug: invalid count at "},
        {"missing mesh", [](PlugSpec& p) { p.meshPath = "item/none.m3pmesh"; }, "Asset unavailable: item/none.m3pmesh"},
        {"infinite offset", [](PlugSpec& p) { p.offset[1] = std::numeric_limits<float>::infinity(); },
         "item/blade.m3cplug: nonfinite float"},
        {"cut before its paths", [](PlugSpec& p) { p.skipped92.resize(40); }, "item/blade.m3cplug: truncated at "},
    };
    for (const Case& c : cases) {
        PlugSpec plug = blade();
        c.damage(plug);
        const Attached attached = attach(qv::testing::writePlug(plug));
        EXPECT_EQ(attached.failure.substr(0, c.error.size()), c.error) << c.name << ": " << attached.failure;
        EXPECT_TRUE(attached.character.parts.empty()) << c.name;
    }
}

TEST(PlugFile, MeshesOf65536VerticesAreRefused) {
    for (int triangles : {21845, 21846}) {
        const DataFiles files = {{kMesh, triangleMesh(triangles)}};
        const Attached attached = attach(qv::testing::writePlug(blade()), -1, false, 1.0f, "item/blade.m3cplug", files);
        EXPECT_EQ(attached.failure, triangles == 21845 ? "(no failure)" : "Plug vertex count") << triangles;
    }
}

}  // namespace
}  // namespace m3
