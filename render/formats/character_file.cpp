#include "render/formats/character_file.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string_view>

#include "render/formats/asset_path.h"
#include "render/formats/plug_file.h"
#include "render/formats/skin.h"
#include "render/formats/textures.h"
#include "render/records/matrix.h"

namespace m3 {
namespace {

constexpr std::int32_t kMaxChildJoints = 256;
constexpr std::string_view kRaceBodyPrefix = "live/race-";
constexpr std::size_t kMinRaceBodyPath = 10;
constexpr std::uint64_t kClipRecordBytes = 52;  // the 48 fixed bytes and a name's count
constexpr int kPartFloats = 17;
constexpr std::uint64_t kPartSkippedAfterFloats = 12;
constexpr std::uint64_t kPartSkippedAfterFlags = 8;
constexpr float kFlatHeight = 0.00001f;

[[noreturn]] void fail(const char* message) { throw std::runtime_error(message); }

ByteReader openAsset(const AssetLoader& loader, const std::string& path) {
    ByteReader reader({}, std::string());
    openAssetReader(loader, reader, path);
    return reader;
}

// Clips stored damaged in shipped animation files: with every listed value
// matching exactly, the clip ends where it starts.
struct DamagedClip {
    std::string_view file;
    std::uint32_t index;
    float start;
    float end;
    float framesPerSecond;  // negative: any rate
};

constexpr DamagedClip kDamagedClips[] = {
    {"chr/mon_bone2006.m3anim", 15, 3800, 660, 40},   {"chr/bossmon_1th_turk.m3anim", 6, 893, 892, 30},
    {"chr/bossmon_1th_turk.m3anim", 7, 893, 892, 30}, {"chr/bossmon_1th_turk.m3anim", 8, 893, 892, 30},
    {"chr/mob_long.m3anim", 6, 802, 800, -1},         {"chr/mob_loose.m3anim", 9, 930, 310, -1},
};

bool isDamaged(std::string_view file, std::uint32_t index, const Clip& clip) {
    return std::any_of(std::begin(kDamagedClips), std::end(kDamagedClips), [&](const DamagedClip& known) {
        return known.file == file && known.index == index && known.start == clip.start && known.end == clip.end &&
               (known.framesPerSecond < 0 || known.framesPerSecond == clip.framesPerSecond);
    });
}

Clip readClip(ByteReader& reader) {
    Clip clip;
    reader.skip(4);
    clip.start = readFloat(reader);
    clip.end = readFloat(reader);
    clip.framesPerSecond = readFloat(reader);
    float dropped[2];
    readFloats(reader, dropped, 2);
    readFloats(reader, clip.eventFrames, 2);
    readFloat(reader);
    reader.skip(4);
    readFloats(reader, dropped, 2);
    readShortString(reader, clip.name);
    return clip;
}

void readClips(Character& character, const AssetLoader& loader, const std::string& path) {
    ByteReader reader = openAsset(loader, path);
    const std::int32_t count = qv::core::readCount(reader, kMaxClips);
    character.clips.reserve(std::min<std::uint64_t>(std::uint64_t(count), reader.remaining() / kClipRecordBytes));
    for (std::int32_t k = 0; k < count; ++k) {
        Clip clip = readClip(reader);
        if (isDamaged(reader.name(), std::uint32_t(k), clip)) clip.end = clip.start;
        if (clip.end == 0.0f && clip.start > 0.0f) clip.end = clip.start;
        if (!(clip.start >= 0.0f && clip.end >= clip.start && clip.framesPerSecond >= 0.0f)) {
            fail("invalid clip range");
        }
        character.clips.add(std::move(clip));
    }
    reader.expectEnd();
    if (character.clips.empty()) {
        Clip still;
        still.name = "Static";
        character.clips.add(std::move(still));
    }
    character.clips.seal();
}

void computeBindPose(Character& character) {
    const std::size_t count = character.joints.size();
    character.worldMatrices.assign(count, qv::render::kIdentity4);
    character.skinMatrices.assign(count, qv::render::kIdentity4);
    for (std::size_t i = 0; i < count; ++i) {
        Joint& joint = character.joints[i];
        const Matrix4 local = joint.transform.sample(0.0f, &joint.extraRotationKeys);
        Matrix4& world = character.worldMatrices[i];
        if (joint.parent < 0) {
            world = local;
        } else {
            qv::render::multiplyMatrix4(world.data(), local.data(),
                                        character.worldMatrices[std::size_t(joint.parent)].data());
        }
        invertMatrix(joint.inverseBind.data(), world.data());
    }
}

void measureBounds(Character& character) {
    for (const Part& part : character.parts) {
        for (const MeshVertex& vertex : part.output) {
            for (int axis = 0; axis < 3; ++axis) {
                character.boundsMin[std::size_t(axis)] =
                    std::min(character.boundsMin[std::size_t(axis)], vertex.position[axis]);
                character.boundsMax[std::size_t(axis)] =
                    std::max(character.boundsMax[std::size_t(axis)], vertex.position[axis]);
            }
        }
    }
    if (character.boundsMax[1] - character.boundsMin[1] <= kFlatHeight && !character.name.empty()) {
        character.boundsMin = {0.0f, 0.0f, 0.0f};
        character.boundsMax = {0.01f, 0.01f, 0.01f};
    }
    if (!(character.boundsMax[1] - character.boundsMin[1] > kFlatHeight)) fail("character has zero height");
}

// A level-of-detail candidate is kept when it is a real, smaller mesh with a
// texture coordinate for every index.
bool usableLevel(const Part& candidate, const Part& main) {
    return !candidate.indices.empty() && candidate.indices.size() < main.indices.size() &&
           candidate.uvIndices.size() == candidate.indices.size() && !candidate.uvs.empty();
}

}  // namespace

void readJoint(Character& character, ByteReader& reader, std::int32_t parent) {
    if (character.joints.size() >= kMaxJoints) fail("too many joints");
    Joint joint;
    readTransform(reader, joint.transform);
    readKeyTrack(reader, joint.extraRotationKeys, 1);
    const std::int32_t children = qv::core::readCount(reader, kMaxChildJoints);
    joint.parent = parent;
    const std::int32_t index = std::int32_t(character.joints.size());
    character.joints.push_back(std::move(joint));
    for (std::int32_t c = 0; c < children; ++c) readJoint(character, reader, index);
}

Part readPart(const Character& character, const AssetLoader& loader, const std::string& path) {
    ByteReader file = openAsset(loader, path);
    skipShortString(file);
    file.skip(4);
    float dropped[kPartFloats];
    readFloats(file, dropped, kPartFloats);
    file.skip(kPartSkippedAfterFloats);
    const std::uint32_t flags = readU32(file);
    file.skip(kPartSkippedAfterFlags);
    std::string texturePath;
    std::string skinPath;
    readShortString(file, texturePath);
    readShortString(file, skinPath);
    file.expectEnd();

    const std::int32_t jointCount = std::int32_t(character.joints.size());
    ByteReader skins = openAsset(loader, skinPath);
    skipShortString(skins);
    Part part;
    readSkin(part, skins, jointCount, true, true);
    auto levels = std::make_shared<std::vector<Part>>(2);
    for (std::size_t level = 0; level < 2; ++level) {
        Part candidate;
        readSkin(candidate, skins, jointCount, false, true);
        if (usableLevel(candidate, part)) {
            candidate.output.clear();
            (*levels)[level] = std::move(candidate);
        }
    }
    Part unused;  // a fourth skin, read for its size
    readSkin(unused, skins, jointCount, false, false);
    if (!(*levels)[0].indices.empty() || !(*levels)[1].indices.empty()) part.lods = std::move(levels);
    skins.expectEnd();

    part.path = path;
    part.flags = flags;
    part.texturePath = texturePath;
    part.texture =
        texturePath.empty() ? whiteTexture() : readStaticTexture(loader, qv::core::checkAssetPath(texturePath));
    return part;
}

void readCharacter(Character& character, const AssetLoader& loader, const std::string& path) {
    Character read;
    ByteReader file = openAsset(loader, path);
    readTransform(file, read.root);
    skipShortString(file);
    skipShortString(file);
    std::string skeletonPath;
    readShortString(file, skeletonPath);

    ByteReader skeleton = openAsset(loader, skeletonPath);
    readJoint(read, skeleton, -1);
    skeleton.expectEnd();
    computeBindPose(read);

    std::string entry;
    const std::int32_t partCount = qv::core::readCount(file, kMaxCharacterParts);
    for (std::int32_t i = 0; i < partCount; ++i) {
        readShortString(file, entry);
        if (!entry.empty()) read.parts.push_back(readPart(read, loader, entry));
    }
    const std::int32_t plugCount = qv::core::readCount(file, kMaxCharacterPlugs);
    for (std::int32_t i = 0; i < plugCount; ++i) {
        readShortString(file, entry);
        if (!entry.empty()) readPlug(read, loader, entry, -1, false, 1.0f);
    }
    std::string animationPath;
    readShortString(file, animationPath);
    readClips(read, loader, animationPath);

    for (std::int32_t& value : read.jointRanges) value = std::int32_t(readU32(file));
    const std::string& name = file.name();
    if (name.size() >= kMinRaceBodyPath && name.starts_with(kRaceBodyPrefix) &&
        read.joints.size() >= kPlayerRigJoints) {
        read.jointRanges = kPlayerRigRanges;
    }
    readShortString(file, read.name);
    // Whatever follows the name is not read.

    if (read.parts.empty() || read.clips.empty()) fail("empty character");
    Skeleton::animate(read, 0.0f);
    measureBounds(read);
    character = std::move(read);
}

}  // namespace m3
