#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/table/sealed_vector.h"
#include "render/records/texture_image.h"

namespace qv::render {

using Matrix4 = std::array<float, 16>;  // column-major: element (r, c) at 4c + r
inline constexpr Matrix4 kIdentity4 = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Position, normal and texture coordinates of one drawn vertex (32 bytes).
struct MeshVertex {
    float position[3] = {};
    float normal[3] = {};
    float uv[2] = {};
};

}  // namespace qv::render

namespace m3 {

using Key4 = std::array<float, 4>;
using qv::render::Matrix4;
using qv::render::MeshVertex;

// One animation channel, sampled at a fixed rate. Three-component keys carry
// w = 0. When sharedKeys is set, sampling uses it instead of keys.
struct KeyTrack {
    std::uint32_t kind = 0;  // 0: position or scale, 1: rotation quaternion
    float keysPerSecond = 30.0f;
    std::vector<Key4> keys;
    std::shared_ptr<const std::vector<Key4>> sharedKeys;

    // The value at frame position `time`: keys are sampled at max(time, 0)
    // x keysPerSecond / 30, between two keys linearly (kind 0, w = 0) or
    // along the shorter arc (kind 1, normalised). No keys, or a time past
    // the last key, give `defaultValue`; a time that is not finite samples
    // the start.
    void sample(float out[4], float time, const Key4& defaultValue) const;
};

// A rest transform with its three key tracks. The file stores translation,
// rotation, scale; the record keeps translation, scale, rotation.
struct AnimatedTransform {
    std::array<float, 3> translation{};
    std::array<float, 3> scale{};
    std::array<float, 4> rotation{0.0f, 0.0f, 0.0f, 1.0f};
    KeyTrack translationKeys;
    KeyTrack rotationKeys;
    KeyTrack scaleKeys;

    // The local matrix at frame position `time` (column-major, column
    // vectors): the three tracks sampled with the rest values as defaults,
    // the rotation after the extra rotation track's sample when `extra` has
    // keys (E x R), scaled and translated. With `extra` given (a joint) the
    // rotation's rows are scaled, diag(S) x E x R; without it its columns,
    // R x diag(S). The translation is the last column.
    Matrix4 sample(float time, const KeyTrack* extra) const;
};

struct Joint {
    AnimatedTransform transform;
    KeyTrack extraRotationKeys;  // applied after the main rotation
    std::int32_t parent = 0;     // index in the same joint list; negative for a root
    Matrix4 inverseBind{};
};

struct Clip {
    float start = 0.0f;
    float end = 0.0f;
    float framesPerSecond = 0.0f;
    std::string name;
    float eventFrames[2] = {};  // 0 or less: none

    bool playable() const { return framesPerSecond > 0.0f && end > start; }
    float duration() const { return (end - start) / framesPerSecond; }
};

// Clip i is element i of the sealed pages when the table is sealed, else of
// the staged rows; copies share the pages.
using ClipTable = qv::core::SealedVector<Clip>;

struct SkinVertex {
    float position[3] = {};
    float normal[3] = {};
    std::vector<std::int32_t> joints;
    std::vector<float> weights;
};

// One mesh of a character.
struct Part {
    std::shared_ptr<std::vector<Part>> lods;  // lower detail meshes, or none
    std::string path;                         // as the caller asked for it
    std::string texturePath;
    // Written by the equipment code; 0 after reading. The clan add-on's item
    // id is -5.
    std::int32_t itemId = 0;
    std::int32_t rebirthLevel = 0;
    bool weapon = false;
    std::int32_t bone = -1;  // a plug's joint; -1 for a skinned part
    Matrix4 attachment = qv::render::kIdentity4;
    std::vector<MeshVertex> hullVertices;
    std::uint64_t hullId = 0;
    std::uint32_t flags = 0;  // 0x200: clamp texture coordinates at the edge
    std::vector<SkinVertex> vertices;
    std::vector<std::uint16_t> indices;
    std::vector<std::uint16_t> uvIndices;
    std::vector<std::array<float, 2>> uvs;
    std::vector<MeshVertex> output;  // skinned triangle list, one per index
    std::vector<std::array<float, 3>> skinnedPositions;
    std::vector<std::array<float, 3>> skinnedNormals;
    qv::render::TextureImage texture;
};

inline constexpr std::uint32_t kPartClampFlag = 0x200;

// A decoded character: skeleton, clips and parts. Shared read-only once built,
// except the pose fields, which belong to whoever poses it.
struct Character {
    std::string name;
    AnimatedTransform root;
    std::vector<Joint> joints;
    ClipTable clips;
    std::vector<Part> parts;
    std::vector<Matrix4> worldMatrices;  // joint to character, current pose
    std::vector<Matrix4> skinMatrices;   // world x inverse bind
    std::array<std::int32_t, 4> jointRanges{-1, -1, -1, -1};
    std::array<float, 3> boundsMin{1e9f, 1e9f, 1e9f};
    std::array<float, 3> boundsMax{-1e9f, -1e9f, -1e9f};

    bool hasBounds() const {
        return boundsMin[0] <= boundsMax[0] && boundsMin[1] <= boundsMax[1] && boundsMin[2] <= boundsMax[2];
    }
    // A copy whose parts come from `parts` when given (a shared skin's parts
    // standing in for the model's), else from this character.
    Character copyWithParts(const std::vector<Part>* parts) const;

    // What the record holds in memory, counting reserved storage; with
    // `gpu`, also what its meshes and textures take on the GPU.
    std::uint64_t estimatedBytes(bool gpu) const;
    // Shares every part's texture pixels with the equal pixels of other
    // characters (TextureImage::sharePixels).
    void shareTextures();
};

inline constexpr std::size_t kPlayerRigJoints = 24;
inline constexpr std::array<std::int32_t, 4> kPlayerRigRanges{16, 1, 23, 15};

// The uniform forms 5905 and 5906: a model with at least the 24 joints of a
// player rig takes the player's joint ranges; with fewer nothing changes.
void applyChaosClips(Character& character);

// An NPC model worn as a player disguise (look ids 26008 to 26015, 5870,
// 5871, 5903, 5904) must keep the original 24-joint rig: otherwise
// std::runtime_error "NPC player disguise requires its original 24-bone
// rig". Its joint ranges then become (16, 1, 23, 15), as a player's. Other
// look ids change nothing.
void applyDisguiseClips(Character& character, std::int32_t lookId);

// True for the NPC player disguises 26008 to 26015, 5870, 5871, 5903, 5904.
bool isDisguiseForm(std::int32_t form);

}  // namespace m3
