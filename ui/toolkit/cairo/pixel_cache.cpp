#include "ui/toolkit/cairo/pixel_cache.h"

#include <algorithm>

#include "ui/toolkit/cairo/color_ops.h"

namespace qv::render {

namespace {

constexpr std::size_t kFilteredCopiesKept = 4;

// Drops the derived pixels when the source changed since they were made.
void refresh(PixelBuffer& pixels) {
    const std::uint64_t now = pixels.generation.load();
    if (pixels.cacheGeneration == now) return;
    pixels.mipLevels.clear();
    pixels.filtered.clear();
    pixels.cacheGeneration = now;
}

std::shared_ptr<PixelBuffer> halve(const PixelBuffer& src) {
    auto out = allocatePixels(std::max(1, src.width / 2), std::max(1, src.height / 2));
    if (!out) return nullptr;
    out->opaque = src.opaque;
    for (std::int32_t y = 0; y < out->height; ++y) {
        const std::uint32_t* r0 = src.row(std::min(2 * y, src.height - 1));
        const std::uint32_t* r1 = src.row(std::min(2 * y + 1, src.height - 1));
        std::uint32_t* dst = out->row(y);
        for (std::int32_t x = 0; x < out->width; ++x) {
            const std::int32_t x0 = std::min(2 * x, src.width - 1), x1 = std::min(2 * x + 1, src.width - 1);
            const std::uint32_t px[4] = {r0[x0], r0[x1], r1[x0], r1[x1]};
            std::uint32_t word = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                std::uint32_t sum = 2;
                for (std::uint32_t p : px) sum += (p >> shift) & 0xFF;
                word |= (sum / 4) << shift;
            }
            dst[x] = word;
        }
    }
    return out;
}

}  // namespace

std::shared_ptr<PixelBuffer> mipLevel(PixelBuffer& pixels, int level) {
    std::lock_guard lock(pixels.cacheMutex);
    refresh(pixels);
    while (static_cast<int>(pixels.mipLevels.size()) < level) {
        const PixelBuffer& above = pixels.mipLevels.empty() ? pixels : *pixels.mipLevels.back();
        if (above.width == 1 && above.height == 1) break;
        auto next = halve(above);
        if (!next) break;
        pixels.mipLevels.push_back(std::move(next));
    }
    if (pixels.mipLevels.empty() || level < 1) return nullptr;
    return pixels
        .mipLevels[static_cast<std::size_t>(std::min<int>(level, static_cast<int>(pixels.mipLevels.size())) - 1)];
}

std::shared_ptr<PixelBuffer> filteredPixels(PixelBuffer& pixels, const ColorFilter& filter) {
    const std::vector<std::uint8_t> key = filter.key();
    std::lock_guard lock(pixels.cacheMutex);
    refresh(pixels);
    for (const auto& f : pixels.filtered) {
        if (f.key == key) return f.pixels;
    }
    auto out = allocatePixels(pixels.width, pixels.height);
    if (!out) return nullptr;
    for (std::int32_t y = 0; y < pixels.height; ++y) {
        const std::uint32_t* src = pixels.row(y);
        std::uint32_t* dst = out->row(y);
        for (std::int32_t x = 0; x < pixels.width; ++x) dst[x] = filter.applyToPixel(src[x]);
    }
    if (pixels.filtered.size() >= kFilteredCopiesKept) pixels.filtered.erase(pixels.filtered.begin());
    pixels.filtered.push_back({key, out});
    return out;
}

}  // namespace qv::render
