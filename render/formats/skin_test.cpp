#include "render/formats/skin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "render/formats/character_file.h"
#include "testing/gamedata/actor_kit.h"
#include "testing/gamedata/memory_loader.h"
#include "testing/support/failure_text.h"
#include "testing/support/seeds.h"

namespace m3 {
namespace {

using qv::testing::SkinSpec;
using qv::testing::SkinVertexSpec;

// One triangle (0,0,0), (1,0,0), (0,0,1) with UVs, each vertex on joint 0.
SkinSpec triangle() {
    SkinSpec skin;
    for (const qv::testing::Vec3& p : {qv::testing::Vec3{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}) {
        SkinVertexSpec vertex;
        vertex.position = p;
        vertex.joints = {0};
        skin.vertices.push_back(vertex);
    }
    skin.indices = {0, 1, 2};
    skin.uvs = {{0, 0}, {1, 0}, {0, 1}};
    skin.uvIndices = {0, 1, 2};
    return skin;
}

std::string readOne(const SkinSpec& spec, Part& part, bool uvsRequired = true, bool normals = true) {
    const std::string bytes = qv::testing::writeSkin(spec);
    qv::testing::SkinFileSpec file;
    file.main = spec;
    // The character fuzz target's selector 4 replaces a part's skin file.
    const std::string seed = "\x04" + qv::testing::writeSkinFile(file);
    qv::testing::writeSeed("asset_characters", "skin-" + std::to_string(std::hash<std::string>{}(seed)), seed);
    ByteReader reader(qv::testing::toVector(bytes), "chr/a.m3cskins");
    return qv::testing::failureText([&] {
        readSkin(part, reader, 2, uvsRequired, normals);
        reader.expectEnd();
    });
}

std::string readOne(const SkinSpec& spec) {
    Part part;
    return readOne(spec, part);
}

TEST(Skin, ReadsVerticesTrianglesAndInfluences) {
    SkinSpec spec = triangle();
    spec.vertices[1].joints = {0, 1};
    spec.vertices[1].weights = {0.5f, 0.49f};
    spec.vertices[2].skinnedPosition = qv::testing::Vec3{0, 0, 2};
    spec.vertices[2].normal = {0, 0, 1};
    Part part;
    ASSERT_EQ(readOne(spec, part), "(no failure)");
    ASSERT_EQ(part.vertices.size(), 3u);
    EXPECT_EQ(part.vertices[0].weights, std::vector<float>{1.0f}) << "one influence reads no weight";
    EXPECT_EQ(part.vertices[1].joints, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(part.vertices[1].weights, (std::vector<float>{0.5f, 0.49f}));
    EXPECT_EQ(part.vertices[2].position[2], 2.0f) << "the second block's position wins";
    EXPECT_EQ(part.vertices[2].normal[2], 1.0f);
    EXPECT_EQ(part.indices, (std::vector<std::uint16_t>{0, 1, 2}));
    EXPECT_EQ(part.output.size(), 3u);

    Part plain;
    ASSERT_EQ(readOne(spec, plain, false, false), "(no failure)");
    EXPECT_EQ(plain.vertices[2].normal[1], 1.0f) << "normals not read are (0, 1, 0)";

    SkinSpec empty;
    empty.uvs = {{0.25f, 0.5f}};
    Part none;
    ASSERT_EQ(readOne(empty, none), "(no failure)") << "no triangles, no vertices: UVs but no UV indices";
    EXPECT_EQ(none.uvs.size(), 1u);
    EXPECT_TRUE(none.uvIndices.empty());
}

TEST(Skin, BrokenSkinsFailWithTheirMessages) {
    struct Case {
        const char* name;
        std::function<void(SkinSpec&)> damage;
        std::string error;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"weights off by 0.03",
         [](SkinSpec& s) {
             s.vertices[1].joints = {0, 1};
             s.vertices[1].weights = {0.5f, 0.47f};
         },
         "skin weights do not sum to one"},
        {"weight above 1.001",
         [](SkinSpec& s) {
             s.vertices[1].joints = {0, 1};
             s.vertices[1].weights = {1.002f, 0.0f};
         },
         "invalid skin weight"},
        {"negative weight",
         [](SkinSpec& s) {
             s.vertices[1].joints = {0, 1};
             s.vertices[1].weights = {1.01f, -0.01f};
         },
         "invalid skin weight"},
        {"NaN weight",
         [nan](SkinSpec& s) {
             s.vertices[1].joints = {0, 1};
             s.vertices[1].weights = {nan, 0.5f};
         },
         "chr/a.m3cskins: nonfinite float"},
        {"257 influences", [](SkinSpec& s) { s.vertices[0].influenceCount = 257; },
         "chr/a.m3cskins: invalid count at 136: 257 (max 256)"},
        {"joint index 256", [](SkinSpec& s) { s.vertices[0].joints = {256}; },
         "chr/a.m3cskins: invalid count at 148: 256 (max 255)"},
        {"joint past the skeleton", [](SkinSpec& s) { s.vertices[0].joints = {2}; }, "skin joint out of range"},
        {"triangles without vertices", [](SkinSpec& s) { s.vertexCount = 0; }, "inconsistent skin counts"},
        {"vertex index out of range", [](SkinSpec& s) { s.indices[2] = 3; }, "vertex index out of range"},
        {"UV index out of range", [](SkinSpec& s) { s.uvIndices[2] = 3; }, "UV index out of range"},
        {"main skin without UVs", [](SkinSpec& s) { s.uvs.clear(); }, "skin has no UVs"},
        {"30001 triangles", [](SkinSpec& s) { s.triangleCount = 30001; },
         "chr/a.m3cskins: invalid count at 4: 30001 (max 30000)"},
        {"cut in the second block", [](SkinSpec& s) { s.vertices[2].influenceCount = 2; },
         "chr/a.m3cskins: truncated at"},
        {"non-finite position", [nan](SkinSpec& s) { s.vertices[0].position[0] = nan; },
         "chr/a.m3cskins: nonfinite float"},
    };
    for (const Case& c : cases) {
        SkinSpec spec = triangle();
        c.damage(spec);
        const std::string failure = readOne(spec);
        EXPECT_EQ(failure.substr(0, c.error.size()), c.error) << c.name << ": " << failure;
    }
}

TEST(Skin, NormalsThatAreNotFiniteAreRebuiltFromTheirTriangles) {
    SkinSpec spec = triangle();
    spec.vertices[0].normal = {std::numeric_limits<float>::quiet_NaN(), 0, 0};
    Part part;
    ASSERT_EQ(readOne(spec, part), "(no failure)");
    EXPECT_EQ(part.vertices[0].normal[0], 0.0f);
    EXPECT_EQ(part.vertices[0].normal[1], -1.0f);
    EXPECT_EQ(part.vertices[0].normal[2], 0.0f);

    spec.vertices[2].position = spec.vertices[1].position;  // a degenerate triangle
    spec.vertices[2].skinnedPosition = spec.vertices[1].position;
    ASSERT_EQ(readOne(spec, part), "(no failure)");
    EXPECT_EQ(part.vertices[0].normal[1], 1.0f);
}

// A character with a two-joint rig: joint 1 one unit above joint 0.
Character twoJoints() {
    Character character;
    character.joints.resize(2);
    character.joints[0].parent = -1;
    character.joints[1].parent = 0;
    for (Joint& joint : character.joints) {
        joint.transform.scale = {1, 1, 1};
        joint.inverseBind = qv::render::kIdentity4;
    }
    character.joints[1].transform.translation = {0, 1, 0};
    character.joints[1].inverseBind[13] = -1.0f;
    Part part;
    SkinVertex vertex;
    vertex.position[0] = 1.0f;
    vertex.position[1] = 1.0f;  // one unit beside joint 1
    vertex.normal[0] = 1.0f;
    vertex.joints = {1};
    vertex.weights = {1.0f};
    part.vertices = {vertex};
    part.indices = {0};
    part.uvIndices = {0};
    part.uvs = {{0.5f, 0.25f}};
    character.parts = {part};
    return character;
}

TEST(Skeleton, EmptyTracksGiveTheBindPose) {
    Character character = twoJoints();
    Skeleton::animate(character, 12.0f);
    for (const Matrix4& skin : character.skinMatrices) {
        for (std::size_t i = 0; i < 16; ++i) EXPECT_NEAR(skin[i], qv::render::kIdentity4[i], 1e-6f) << i;
    }
    const MeshVertex& out = character.parts[0].output[0];
    EXPECT_FLOAT_EQ(out.position[0], 1.0f);
    EXPECT_FLOAT_EQ(out.position[1], 1.0f);
    EXPECT_FLOAT_EQ(out.uv[0], 0.5f);
}

TEST(Skeleton, ATurnedJointMovesItsVerticesWhereTheArithmeticSays) {
    Character character = twoJoints();
    // Joint 1 turns 90 degrees about z from key 0 to key 1 (one frame apart
    // at 30 keys a second).
    const float half = std::sqrt(0.5f);
    character.joints[1].transform.rotationKeys.kind = 1;
    character.joints[1].transform.rotationKeys.keys = {{0, 0, 0, 1}, {0, 0, half, half}};
    Skeleton::animate(character, 1.0f);
    // (1, 0, 0) from joint 1 turns to (0, 1, 0): the vertex goes to (0, 2, 0)
    // and its normal to (0, 1, 0).
    const MeshVertex& out = character.parts[0].output[0];
    EXPECT_NEAR(out.position[0], 0.0f, 1e-6f);
    EXPECT_NEAR(out.position[1], 2.0f, 1e-6f);
    EXPECT_NEAR(out.normal[1], 1.0f, 1e-6f);

    // Half way the slerp gives 45 degrees.
    Skeleton::animate(character, 0.5f);
    EXPECT_NEAR(character.parts[0].output[0].position[0], half, 1e-5f);
    EXPECT_NEAR(character.parts[0].output[0].position[1], 1.0f + half, 1e-5f);

    // Two joints weighing half each: halfway between the two poses.
    character.parts[0].vertices[0].joints = {0, 1};
    character.parts[0].vertices[0].weights = {0.5f, 0.5f};
    Skeleton::animate(character, 1.0f);
    EXPECT_NEAR(character.parts[0].output[0].position[0], 0.5f, 1e-6f);
    EXPECT_NEAR(character.parts[0].output[0].position[1], 1.5f, 1e-6f);
}

TEST(Skeleton, ScaleAppliesAfterTheExtraRotationToTheRows) {
    Character character = twoJoints();
    Joint& joint = character.joints[1];
    joint.transform.scale = {2, 1, 1};
    const float half = std::sqrt(0.5f);
    joint.extraRotationKeys.kind = 1;
    joint.extraRotationKeys.keys = {{0, 0, half, half}};  // 90 degrees about z
    const Matrix4 local = joint.transform.sample(0.0f, &joint.extraRotationKeys);
    // diag(2, 1, 1) x Rz(90): x goes to (0, 1, 0), y to (-2, 0, 0).
    EXPECT_NEAR(local[0], 0.0f, 1e-6f);
    EXPECT_NEAR(local[1], 1.0f, 1e-6f);
    EXPECT_NEAR(local[4], -2.0f, 1e-6f);
    EXPECT_NEAR(local[13], 1.0f, 1e-6f);
    // Without an extra track given, the columns are scaled: Rz(90) x diag(2, 1, 1).
    const Matrix4 columns = joint.transform.sample(0.0f, nullptr);
    EXPECT_NEAR(columns[0], 2.0f, 1e-6f);
    EXPECT_NEAR(columns[5], 1.0f, 1e-6f);
}

TEST(Skeleton, BlendRangeMovesOnlyItsRangeByTheBlend) {
    Character character;
    character.joints.resize(4);
    for (std::size_t i = 0; i < 4; ++i) {
        character.joints[i].parent = std::int32_t(i) - 1;
        character.joints[i].transform.scale = {1, 1, 1};
        character.joints[i].transform.translation = {0, 1, 0};
        character.joints[i].inverseBind = qv::render::kIdentity4;
        character.joints[i].transform.translationKeys.keys = {{0, 1, 0, 0}, {0, 3, 0, 0}};
    }
    character.jointRanges = {-1, 1, -1, 2};
    Skeleton::evaluateClips(character, 0.0f);  // joints at y 1, 2, 3, 4
    const std::vector<Matrix4> before = character.worldMatrices;

    Skeleton::blendRange(character, 1.0f, 0.0f, false);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(character.worldMatrices[i][13], before[i][13], 1e-6f) << i;

    // Halfway to the pose of frame 1 (steps of 3): joint 1 at 1 + 2, joint 2 above it by 2.
    Skeleton::blendRange(character, 1.0f, 0.5f, false);
    EXPECT_NEAR(character.worldMatrices[0][13], 1.0f, 1e-6f);
    EXPECT_NEAR(character.worldMatrices[1][13], 3.0f, 1e-5f);
    EXPECT_NEAR(character.worldMatrices[2][13], 5.0f, 1e-5f);
    EXPECT_NEAR(character.worldMatrices[3][13], 4.0f, 1e-6f) << "a child outside the range keeps its matrix";
    EXPECT_NEAR(character.skinMatrices[2][13], 5.0f, 1e-5f);

    character.jointRanges = {-1, 0, -1, 2};
    const std::vector<Matrix4> kept = character.worldMatrices;
    Skeleton::blendRange(character, 1.0f, 1.0f, false);
    EXPECT_EQ(character.worldMatrices, kept) << "a range starting at joint 0 does nothing";
}

TEST(Skeleton, NonFiniteSkinningFails) {
    Character character = twoJoints();
    Skeleton::evaluateClips(character, 0.0f);
    character.skinMatrices[1][12] = std::numeric_limits<float>::infinity();
    EXPECT_EQ(qv::testing::failureText([&] { Skeleton::skin(character); }), "nonfinite skin output");
}

}  // namespace
}  // namespace m3
