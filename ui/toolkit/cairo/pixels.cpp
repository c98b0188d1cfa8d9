#include "ui/toolkit/cairo/pixels.h"

#include <cairo.h>

#include <cstring>
#include <new>

namespace qv::render {

bool bitmapSizeAllowed(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= kMaxBitmapSide && height <= kMaxBitmapSide &&
           width * height <= kMaxBitmapPixels;
}

std::shared_ptr<PixelBuffer> allocatePixels(std::int32_t width, std::int32_t height) {
    if (!bitmapSizeAllowed(width, height)) return nullptr;
    auto pixels = std::make_shared<PixelBuffer>();
    pixels->width = width;
    pixels->height = height;
    pixels->data.reset(new (std::nothrow) std::uint8_t[pixels->byteSize()]());
    if (!pixels->data) return nullptr;
    return pixels;
}

std::shared_ptr<PixelBuffer> copyPixels(const PixelBuffer& source, std::int32_t x, std::int32_t y, std::int32_t width,
                                        std::int32_t height) {
    auto out = allocatePixels(width, height);
    if (!out) return nullptr;
    out->opaque = source.opaque;
    for (std::int32_t row = 0; row < height; ++row) {
        std::memcpy(out->row(row), source.row(y + row) + x, out->stride());
    }
    return out;
}

cairo_surface_t* wrapPixels(PixelBuffer& pixels) { return wrapPixels(pixels, 0, 0, pixels.width, pixels.height); }

cairo_surface_t* wrapPixels(PixelBuffer& pixels, std::int32_t x, std::int32_t y, std::int32_t width,
                            std::int32_t height) {
    std::uint8_t* origin =
        pixels.data.get() + pixels.stride() * static_cast<std::size_t>(y) + static_cast<std::size_t>(x) * 4;
    return cairo_image_surface_create_for_data(origin, CAIRO_FORMAT_ARGB32, width, height,
                                               static_cast<int>(pixels.stride()));
}

std::uint32_t premultiply(std::uint32_t argb) {
    const std::uint32_t a = argb >> 24;
    if (a == 255) return argb;
    if (a == 0) return 0;
    const auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (mul((argb >> 16) & 0xFF) << 16) | (mul((argb >> 8) & 0xFF) << 8) | mul(argb & 0xFF);
}

std::uint32_t unpremultiply(std::uint32_t p) {
    const std::uint32_t a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    const auto div = [a](std::uint32_t c) {
        const std::uint32_t v = (c * 255 + a / 2) / a;
        return v > 255 ? 255u : v;
    };
    return (a << 24) | (div((p >> 16) & 0xFF) << 16) | (div((p >> 8) & 0xFF) << 8) | div(p & 0xFF);
}

}  // namespace qv::render
