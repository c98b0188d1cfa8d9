#pragma once

// Writers of the character family: plug files so far (skeletons, clips,
// parts and skins join them with their readers).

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

}  // namespace qv::testing
