#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace qv::render {

using SharedBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// A decoded RGBA8 image, rows top first, width * 4 bytes a row, no gaps. The
// encoded file it came from is kept (shared) when it can be uploaded as is,
// e.g. a DDS whose compressed levels the context takes directly.
struct TextureImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> pixels;
    SharedBytes source;

    // Throws "Invalid RGBA texture dimensions", "RGBA texture buffer size
    // mismatch" or "RGBA texture exceeds current GL context limit", in that
    // order, before any GL object exists. GL thread only.
    void validate() const;
    // A new mipmapped 2D texture holding the image, compressed from the DDS
    // source when the context takes its format. The caller owns the name.
    std::uint32_t upload() const;
};

// An image without a source reference (emblems, masks): width, height, pixels.
struct PixelImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> pixels;
};

}  // namespace qv::render
