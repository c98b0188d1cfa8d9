#pragma once

// Writers of the sky: the schedule "live/sky/sky.txt" and the seven texture
// files "live/sky/own-" + name + ".bin".

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "render/records/sky.h"
#include "testing/gamedata/textures.h"

namespace qv::testing {

inline constexpr const char* kSkySchedulePath = "live/sky/sky.txt";

// The contract line, a comment, the "zone" lines, then per sky its "sky"
// line and its "c" lines (colours as 0x-prefixed hexadecimal).
std::string writeSkySchedule(const render::SkySchedule& schedule);

// "live/sky/own-" + name + ".bin".
std::string skyTexturePath(const std::string& name);
// uint16 width, uint16 height, channel byte 4, then the pixels.
std::string writeSkyTexture(const RgbaImage& image);

// Seven small sky texture files for a catalog record: slot i holds an image
// of (i + 1) x 2 texels, every texel (16 x i, 255 - 16 x i, 40, 255).
std::array<std::vector<std::uint8_t>, 7> plainSkyTextureFiles();

}  // namespace qv::testing
