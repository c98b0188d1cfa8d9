#pragma once

// Writers of the character family: character files and what they name
// (skeletons, animations, parts, skins, plugs), and the camera files of the
// selection scene.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "testing/gamedata/byte_writer.h"

namespace qv::testing {

// A plug file (".m3cplug") as stored, field by field.
struct PlugSpec {
    std::string name;
    std::uint32_t unchecked = 0;
    std::int32_t joint = 0;
    Vec3 offset{};
    Matrix4 rotation = kIdentityMatrix;  // column-major
    float scaleX = 1, scaleY = 1, scaleZ = 1;
    std::string skipped92 = std::string(92, '\0');  // written as given (92 bytes when well formed)
    std::string meshPath;
    std::string texturePath;
    // The optional trailer: a metadata count (12 skipped bytes follow when
    // it is above 0) and a hull flag with its embedded progressive mesh.
    std::optional<std::int32_t> metadataCount;
    std::string metadataBytes = std::string(12, '\0');
    std::optional<std::uint32_t> hullFlag;
    std::string hullMesh;
    std::string tail;
};

std::string writePlug(const PlugSpec& plug);

// A joint record of a skeleton file (".m3joint"): its transform, its extra
// rotation track and its children, written depth first.
struct JointSpec {
    TransformSpec transform;
    KeyTrackSpec extraRotation = quaternionTrack();
    std::vector<JointSpec> children;
    std::optional<std::int32_t> childCount;  // written in place of the number of children
};

std::string writeSkeleton(const JointSpec& root, const std::string& tail = {});

// One clip record of an animation file (".m3anim"), in file order.
struct ClipSpec {
    std::uint32_t unchecked = 0;
    float start = 0;
    float end = 0;
    float framesPerSecond = 30;
    std::array<float, 2> dropped{};
    std::array<float, 2> eventFrames{};
    float droppedAfterEvents = 0;
    std::uint32_t uncheckedAfterEvents = 0;
    std::array<float, 2> droppedLast{};
    std::string name;
};

std::string writeAnimation(const std::vector<ClipSpec>& clips, std::optional<std::int32_t> count = {},
                           const std::string& tail = {});

// One skin vertex: the first block's position and normal (raw floats), the
// second block's position, influence joints and weights (weights are written
// only for two or more influences).
struct SkinVertexSpec {
    Vec3 position{};
    Vec3 normal{0, 1, 0};
    std::optional<Vec3> skinnedPosition;  // the second block's; the first one's when unset
    std::vector<std::uint32_t> joints;
    std::vector<float> weights;
    std::optional<std::uint32_t> influenceCount;  // written in place of the number of joints
    std::string skipped8 = std::string(8, '\0');
};

// One skin as stored; the counts are those of the lists unless set.
struct SkinSpec {
    std::string name;
    std::vector<SkinVertexSpec> vertices;
    std::vector<std::uint16_t> indices;
    std::vector<std::array<float, 2>> uvs;
    std::vector<std::uint16_t> uvIndices;  // written only when there are UVs
    std::optional<std::int32_t> triangleCount;
    std::optional<std::int32_t> vertexCount;
    std::optional<std::int32_t> uvCount;
};

std::string writeSkin(const SkinSpec& skin);

// A skin file (".m3cskins"): a name, the main skin, two level-of-detail
// candidates and one more skin.
struct SkinFileSpec {
    std::string name;
    SkinSpec main;
    std::array<SkinSpec, 2> levels;
    SkinSpec last;
    std::string tail;
};

std::string writeSkinFile(const SkinFileSpec& file);

// A part file (".m3cpart") as stored.
struct PartSpec {
    std::string name;
    std::uint32_t unchecked = 0;
    std::array<float, 17> dropped{};
    std::string skipped12 = std::string(12, '\0');
    std::uint32_t flags = 0;
    std::string skipped8 = std::string(8, '\0');
    std::string texturePath;
    std::string skinPath;
    std::string tail;
};

std::string writePart(const PartSpec& part);

// A character file (".m3chr") as stored.
struct CharacterSpec {
    TransformSpec root;
    std::string skippedA;
    std::string skippedB;
    std::string skeletonPath;
    std::vector<std::string> partPaths;
    std::vector<std::string> plugPaths;
    std::string animationPath;
    std::array<std::int32_t, 4> jointRanges{-1, -1, -1, -1};
    std::string name;
    std::string tail;  // anything after the name is not read
    std::optional<std::int32_t> partCount;
    std::optional<std::int32_t> plugCount;
};

std::string writeCharacter(const CharacterSpec& character);

// An audited placeholder: an empty plug padded with deterministic bytes to
// the size the format settings name for its path.
struct PlaceholderPlug {
    std::string path;
    std::string bytes;
};

// The three placeholder plugs of the asset set, "item/untitled.m3cplug" (256
// bytes), "item/dummy.m3cplug" and "item/dummy2.m3cplug" (992 bytes each).
// Their bytes do not depend on the world's seed: the format settings carry
// their digests.
std::vector<PlaceholderPlug> placeholderPlugs();

// A camera file (".m3camera") as stored, in file order. The defaults make a
// valid camera looking from (0, 2, -10) at the origin.
struct CameraSpec {
    std::string name;
    Vec3 eye{0, 2, -10};
    Vec4 orientation{0, 0, 0, 1};
    Vec3 up{0, 1, 0};
    KeyTrackSpec eyeKeys;
    KeyTrackSpec targetKeys;
    KeyTrackSpec upKeys;
    Vec3 target{0, 0, 0};
    std::array<float, 9> secondBasis{0, 2, -10, 0, 0, 0, 0, 1, 0};
    float fieldOfView = 0.9f;
    float aspect = 1.5f;
    float nearPlane = 0.1f;
    float farPlane = 500.0f;
    std::int32_t viewportX = 0;
    std::int32_t viewportY = 0;
    std::uint32_t viewportWidth = 1280;
    std::uint32_t viewportHeight = 720;
    float minDepth = 0.0f;
    float maxDepth = 1.0f;
    std::array<float, 48> matrices{};
    std::array<float, 24> extraValues{};
    std::uint32_t fog = 0;
    std::uint32_t fogValue = 0;
    std::string tail;
};

std::string writeCamera(const CameraSpec& camera);


}  // namespace qv::testing
