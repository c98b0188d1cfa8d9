#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace qv::render {

// Size limits of every bitmap the platform makes: a picture larger than this
// is refused before its pixels are allocated.
inline constexpr std::int32_t kMaxBitmapSide = 16384;
inline constexpr std::int64_t kMaxBitmapPixels = 16777216;

bool bitmapSizeAllowed(std::int64_t width, std::int64_t height);

// The pixel memory of one bitmap: premultiplied B, G, R, A bytes, rows of
// width x 4 bytes. Shared by the bitmap table and by every draw that uses the
// bitmap, so a bitmap released while it is being drawn lives until the draw
// ends. `generation` changes whenever a replay writes into the pixels, which
// is how caches derived from them (mipmap levels, filtered copies) notice.
struct PixelBuffer {
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool opaque = false;
    bool immutable = false;
    std::atomic<std::uint64_t> generation{0};
    std::unique_ptr<std::uint8_t[]> data;

    std::size_t stride() const { return static_cast<std::size_t>(width) * 4; }
    std::size_t byteSize() const { return stride() * static_cast<std::size_t>(height); }
    std::uint32_t* row(std::int32_t y) {
        return reinterpret_cast<std::uint32_t*>(data.get() + stride() * static_cast<std::size_t>(y));
    }
    const std::uint32_t* row(std::int32_t y) const {
        return reinterpret_cast<const std::uint32_t*>(data.get() + stride() * static_cast<std::size_t>(y));
    }

    // Caches derived from these pixels, guarded by `cacheMutex` and dropped
    // when `generation` moves on.
    std::mutex cacheMutex;
    std::uint64_t cacheGeneration = 0;
    std::vector<std::shared_ptr<PixelBuffer>> mipLevels;  // level 1 (half size) onwards
    struct Filtered {
        std::vector<std::uint8_t> key;
        std::shared_ptr<PixelBuffer> pixels;
    };
    std::vector<Filtered> filtered;
};

// A new buffer with every pixel 0, or null when the size is not allowed or the
// memory cannot be had.
std::shared_ptr<PixelBuffer> allocatePixels(std::int32_t width, std::int32_t height);
// A copy of a rectangle of `source` (which must lie inside it).
std::shared_ptr<PixelBuffer> copyPixels(const PixelBuffer& source, std::int32_t x, std::int32_t y, std::int32_t width,
                                        std::int32_t height);

// A Cairo image surface over the buffer's memory (no copy); the caller
// destroys it and keeps the buffer alive meanwhile.
cairo_surface_t* wrapPixels(PixelBuffer& pixels);
// The same over a sub-rectangle, for strict source rectangles.
cairo_surface_t* wrapPixels(PixelBuffer& pixels, std::int32_t x, std::int32_t y, std::int32_t width,
                            std::int32_t height);

// What the bitmap table stores under a handle: shared pixels and their size.
struct TableBitmap {
    std::shared_ptr<PixelBuffer> pixels;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// Premultiplied word (0xAARRGGBB) from an unpremultiplied one and back.
std::uint32_t premultiply(std::uint32_t argb);
std::uint32_t unpremultiply(std::uint32_t premultiplied);

}  // namespace qv::render
