#pragma once

#include <cstdint>
#include <vector>

namespace qv::core {

// The one picture every image decoder produces: 8-bit R, G, B, A per pixel,
// rows from the top down, not premultiplied (alpha 255 = opaque).
struct RgbaImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes
};

// Largest side, in pixels, of any decoded picture. It bounds every decoder's
// output at 4 MiB, so it is checked before anything sized by the file is allocated.
inline constexpr int32_t kMaxImageSide = 1024;

// Returns when both sides are 1..kMaxImageSide; throws std::runtime_error otherwise.
void checkImageSize(int32_t width, int32_t height);

}  // namespace qv::core
