#pragma once

// Writers of the character family: plug files and the camera files of the
// selection scene so far (skeletons, clips, parts and skins join them with
// their readers).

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
