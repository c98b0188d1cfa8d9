#include "ui/toolkit/cairo/cairo_platform.h"

#include <cairo.h>

#include <stdexcept>
#include <utility>

#include "ui/toolkit/cairo/image_codecs.h"
#include "ui/toolkit/paint.h"

namespace qv::render {

namespace {

constexpr const char* kBadSize = "width and height must be > 0";
constexpr const char* kBitmapMemory = "Bitmap bellek";
constexpr const char* kCropRange = "x + width must be <= bitmap.width()";

}  // namespace

CairoPlatform::CairoPlatform(FontManager::Loader fontLoader, FontManager::Loader assetFontLoader)
    : fonts_(std::move(fontLoader), std::move(assetFontLoader)), replayer_(bitmaps_, fonts_) {}

CairoPlatform::~CairoPlatform() = default;

float CairoPlatform::measureText(const std::string& text, const ui::Paint& paint) {
    return fonts_.measureText(text, TextStyle::of(paint));
}

ui::FontMetrics CairoPlatform::fontMetrics(const ui::Paint& paint) { return fonts_.fontMetrics(TextStyle::of(paint)); }

int CairoPlatform::breakText(const std::string& text, bool measureForwards, float maxWidth, const ui::Paint& paint,
                             float* measuredWidth) {
    return fonts_.breakText(text, measureForwards, maxWidth, TextStyle::of(paint), measuredWidth);
}

ui::Bitmap CairoPlatform::insert(std::shared_ptr<PixelBuffer> pixels) {
    const std::int32_t w = pixels->width, h = pixels->height;
    const std::int32_t handle = bitmaps_.insert({std::move(pixels), w, h});
    if (handle == 0) throw std::runtime_error(kBitmapMemory);
    return {handle, w, h};
}

ui::Bitmap CairoPlatform::createBitmap(int width, int height) {
    if (width <= 0 || height <= 0) throw std::invalid_argument(kBadSize);
    auto pixels = allocatePixels(width, height);
    if (!pixels) throw std::runtime_error(kBitmapMemory);
    return insert(std::move(pixels));
}

ui::Bitmap CairoPlatform::createBitmapFromRgba(int width, int height, const std::uint8_t* rgba, std::size_t length,
                                               bool opaque) {
    if (width <= 0 || height <= 0) throw std::invalid_argument(kBadSize);
    const std::uint64_t needed =
        std::uint64_t{static_cast<std::uint32_t>(width)} * static_cast<std::uint32_t>(height) * 4;
    if (rgba == nullptr || length < needed) throw std::invalid_argument("createBitmapFromRgba: pixel block too short");
    auto pixels = allocatePixels(width, height);
    if (!pixels) throw std::runtime_error(kBitmapMemory);
    pixels->opaque = opaque;
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* src = rgba + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4;
        std::uint32_t* dst = pixels->row(y);
        for (std::int32_t x = 0; x < width; ++x, src += 4) {
            const std::uint32_t a = opaque ? 255u : src[3];
            dst[x] = (a << 24) | (std::uint32_t{src[0]} << 16) | (std::uint32_t{src[1]} << 8) | src[2];
        }
    }
    return insert(std::move(pixels));
}

ui::Bitmap CairoPlatform::decode(const std::string& bytes) {
    if (bytes.empty()) return {};
    std::shared_ptr<PixelBuffer> pixels = decodeImage(bytes);
    if (!pixels) return {};
    const std::int32_t w = pixels->width, h = pixels->height;
    const std::int32_t handle = bitmaps_.insert({std::move(pixels), w, h});
    if (handle == 0) return {};
    return {handle, w, h};
}

ui::Bitmap CairoPlatform::crop(ui::Bitmap source, int x, int y, int width, int height) {
    TableBitmap bitmap;
    if (!bitmaps_.lookup(source.handle, bitmap) || !bitmap.pixels) throw std::invalid_argument("crop: bitmap yok");
    // 64-bit sums: x + width must not wrap around.
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || std::int64_t{x} + width > bitmap.width ||
        std::int64_t{y} + height > bitmap.height)
        throw std::invalid_argument(kCropRange);
    auto pixels = copyPixels(*bitmap.pixels, x, y, width, height);
    if (!pixels) throw std::runtime_error("crop bellek");
    pixels->immutable = true;
    return insert(std::move(pixels));
}

void CairoPlatform::release(ui::Bitmap& bitmap) {
    if (bitmap.handle != 0) bitmaps_.remove(bitmap.handle);
    bitmap = {};
}

void CairoPlatform::render(ui::Bitmap target, const std::vector<std::uint8_t>& drawList) {
    TableBitmap bitmap;
    if (!bitmaps_.lookup(target.handle, bitmap) || !bitmap.pixels) throw std::invalid_argument("render: bitmap yok");
    PixelBuffer& pixels = *bitmap.pixels;
    cairo_surface_t* surface = wrapPixels(pixels);
    cairo_t* cr = cairo_create(surface);
    struct Close {
        cairo_t* cr;
        cairo_surface_t* surface;
        PixelBuffer& pixels;
        ~Close() {
            cairo_destroy(cr);
            cairo_surface_flush(surface);
            cairo_surface_destroy(surface);
            // Caches made from these pixels (mipmaps, filtered copies) are stale now.
            pixels.generation.fetch_add(1);
        }
    } close{cr, surface, pixels};
    replayer_.replay(cr, drawList.data(), drawList.size());
}

void CairoPlatform::trimCaches() {}

void CairoPlatform::readPixels(ui::Bitmap bitmap, std::vector<std::uint32_t>& out) {
    TableBitmap found;
    if (!bitmaps_.lookup(bitmap.handle, found) || !found.pixels) {
        out.clear();
        return;
    }
    const PixelBuffer& pixels = *found.pixels;
    out.assign(static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height), 0);
    for (std::int32_t y = 0; y < pixels.height; ++y) {
        const std::uint32_t* row = pixels.row(y);
        for (std::int32_t x = 0; x < pixels.width; ++x)
            out[static_cast<std::size_t>(y) * static_cast<std::size_t>(pixels.width) + static_cast<std::size_t>(x)] =
                unpremultiply(row[x]);
    }
}

}  // namespace qv::render
