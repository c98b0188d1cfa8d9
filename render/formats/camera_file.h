#pragma once

// Authored camera shots (".m3camera"): a basis with key tracks that animate
// it, a lens, a viewport, three stored matrices and a fog flag.

#include <cstdint>
#include <string>
#include <vector>

#include "render/records/character.h"

namespace m3 {

struct M3Camera {
    std::string name;
    float eye[3] = {};
    float up[3] = {};
    float target[3] = {};
    float orientation[4] = {0, 0, 0, 1};
    KeyTrack eyeKeys;  // the tracks animate eye, target and up
    KeyTrack targetKeys;
    KeyTrack upKeys;
    float secondBasis[9] = {};  // eye, target, up
    float fieldOfView = 0;      // radians
    float aspect = 0;
    float nearPlane = 0;
    float farPlane = 0;
    std::int32_t viewportX = 0;
    std::int32_t viewportY = 0;
    std::uint32_t viewportWidth = 0;
    std::uint32_t viewportHeight = 0;
    float minDepth = 0;
    float maxDepth = 1;
    float matrices[3][16] = {};
    float extraValues[24] = {};
    bool fog = false;
    std::uint32_t fogValue = 0;
};

// Reads and validates a camera file. Fails with std::runtime_error: "Invalid
// M3Camera fog BOOL", "Invalid M3Camera lens", "Invalid M3Camera viewport",
// "Degenerate M3Camera basis", "invalid animation key" or the reader's texts
// under `name`. The camera is replaced only when the whole file is valid.
M3Camera& readM3Camera(M3Camera& camera, std::vector<std::uint8_t> bytes, std::string name);

}  // namespace m3
