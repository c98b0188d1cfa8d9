#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace qv::render {

using SharedBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// A decoded RGBA8 image, rows top first, width * 4 bytes a row, no gaps. The
// encoded file it came from is kept (shared) when it can be uploaded as is,
// e.g. a DDS whose compressed levels the context takes directly.
//
// Readers fill `pixels`. Once an image is shared (sharePixels), its pixels
// live in `sharedPixels`, which every equal image holds, and `pixels` is
// empty: code that reads an image that may be shared reads pixelBytes(), and
// code that changes one takes ownPixels().
struct TextureImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> pixels;
    SharedBytes source;
    SharedBytes sharedPixels;

    std::span<const std::uint8_t> pixelBytes() const {
        return sharedPixels ? std::span<const std::uint8_t>(*sharedPixels) : std::span<const std::uint8_t>(pixels);
    }
    bool hasPixels() const { return !pixelBytes().empty(); }
    // The pixels as this image's own, copied out of a shared buffer first.
    std::vector<std::uint8_t>& ownPixels();
    // Makes the pixels a shared buffer, the one that an equal image shared
    // before when there is one (a process-wide table keyed by the pixels'
    // 64-bit FNV-1a, with weak references, pruned above 2,048 entries).
    void sharePixels();

    // Each pixel's red becomes min(255, (red x r x 2 + 127) / 255) in integer
    // arithmetic, green with g, blue with b; alpha stays. All three 0: no
    // change. So 128 leaves a channel nearly as it is and 255 doubles it.
    void tint(std::int32_t r, std::int32_t g, std::int32_t b);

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
