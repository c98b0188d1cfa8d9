#include "render/records/character.h"

#include <stdexcept>

namespace m3 {

Character Character::copyWithParts(const std::vector<Part>* replacement) const {
    Character copy;
    copy.name = name;
    copy.root = root;
    copy.joints = joints;
    copy.clips = clips;
    copy.parts = replacement != nullptr ? *replacement : parts;
    copy.worldMatrices = worldMatrices;
    copy.skinMatrices = skinMatrices;
    copy.jointRanges = jointRanges;
    copy.boundsMin = boundsMin;
    copy.boundsMax = boundsMax;
    return copy;
}

}  // namespace m3

namespace m3 {
namespace {

template <typename T>
std::uint64_t capacityBytes(const std::vector<T>& list) {
    return std::uint64_t(list.capacity()) * sizeof(T);
}

std::uint64_t trackBytes(const KeyTrack& track) {
    return track.sharedKeys ? capacityBytes(*track.sharedKeys) : capacityBytes(track.keys);
}

std::uint64_t transformBytes(const AnimatedTransform& transform) {
    return trackBytes(transform.translationKeys) + trackBytes(transform.rotationKeys) +
           trackBytes(transform.scaleKeys);
}

std::uint64_t skinBytes(const Part& part) {
    std::uint64_t bytes = capacityBytes(part.vertices);
    for (const SkinVertex& vertex : part.vertices) {
        bytes += capacityBytes(vertex.joints) + capacityBytes(vertex.weights);
    }
    return bytes;
}

// The GPU share of a part's vertex and index buffers per index.
constexpr std::uint64_t kGpuBytesPerIndex = 100;
constexpr std::uint64_t kGpuBytesPerLodIndex = 104;

std::uint64_t partBytes(const Part& part, std::uint64_t gpu) {
    const qv::render::TextureImage& texture = part.texture;
    const std::uint64_t pixels =
        texture.sharedPixels ? std::uint64_t(texture.sharedPixels->capacity()) : capacityBytes(texture.pixels);
    std::uint64_t bytes = gpu * kGpuBytesPerIndex * part.indices.size() + (1 + 2 * gpu) * pixels;
    bytes += capacityBytes(part.skinnedPositions) + capacityBytes(part.skinnedNormals) + skinBytes(part) +
             capacityBytes(part.output) + capacityBytes(part.hullVertices) + capacityBytes(part.uvs) +
             capacityBytes(part.indices) + capacityBytes(part.uvIndices);
    if (part.lods) {
        for (const Part& lod : *part.lods) {
            bytes += gpu * kGpuBytesPerLodIndex * lod.indices.size() + capacityBytes(lod.indices) +
                     capacityBytes(lod.uvIndices) + skinBytes(lod) + capacityBytes(lod.uvs) + sizeof(Part);
        }
    }
    return bytes;
}

constexpr std::int32_t kDisguiseForms[] = {5870, 5871, 5903, 5904};

}  // namespace

std::uint64_t Character::estimatedBytes(bool gpu) const {
    std::uint64_t bytes = sizeof(Character) + capacityBytes(skinMatrices) + capacityBytes(worldMatrices) +
                          std::uint64_t(clips.size()) * sizeof(Clip) + capacityBytes(joints) + capacityBytes(parts);
    bytes += transformBytes(root);
    for (const Joint& joint : joints) bytes += transformBytes(joint.transform) + trackBytes(joint.extraRotationKeys);
    for (const Part& part : parts) bytes += partBytes(part, gpu ? 1 : 0);
    return bytes;
}

void Character::shareTextures() {
    // Levels of detail carry no texture of their own: they draw with their part's.
    for (Part& part : parts) part.texture.sharePixels();
}

bool isDisguiseForm(std::int32_t form) {
    if (form >= 26008 && form <= 26015) return true;
    for (std::int32_t disguise : kDisguiseForms) {
        if (form == disguise) return true;
    }
    return false;
}

void applyDisguiseClips(Character& character, std::int32_t lookId) {
    if (!isDisguiseForm(lookId)) return;
    if (character.joints.size() != kPlayerRigJoints) {
        throw std::runtime_error("NPC player disguise requires its original 24-bone rig");
    }
    character.jointRanges = kPlayerRigRanges;
}

void applyChaosClips(Character& character) {
    if (character.joints.size() >= kPlayerRigJoints) character.jointRanges = kPlayerRigRanges;
}

}  // namespace m3
