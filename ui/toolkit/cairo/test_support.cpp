#include "ui/toolkit/cairo/test_support.h"

#include <cstdio>
#include <cstdlib>

#include <webp/encode.h>

#include "core/image/jpeg_encode_test_support.h"
#include "testing/fixtures/webp_writer.h"
#include "testing/fonts/fonts.h"

namespace qv::render::testing {

std::unique_ptr<CairoPlatform> makePlatform() {
    return std::make_unique<CairoPlatform>(
        [](const std::string& name) { return qv::testing::installedFont(name); },
        [](const std::string& path) { return qv::testing::installedGameFont(path); });
}

std::array<int, 4> Pixels::inkBounds(std::uint32_t threshold) const {
    std::array<int, 4> b{-1, -1, -1, -1};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (alphaAt(x, y) <= threshold) continue;
            if (b[0] < 0) {
                b = {x, y, x + 1, y + 1};
            } else {
                b[0] = std::min(b[0], x);
                b[1] = std::min(b[1], y);
                b[2] = std::max(b[2], x + 1);
                b[3] = std::max(b[3], y + 1);
            }
        }
    }
    return b;
}

Pixels readBack(CairoPlatform& platform, const ui::Bitmap& bitmap) {
    Pixels p;
    p.width = bitmap.width;
    p.height = bitmap.height;
    platform.readPixels(bitmap, p.words);
    return p;
}

ui::Bitmap drawn(CairoPlatform& platform, int width, int height, const std::function<void(ui::Canvas&)>& draw) {
    ui::Canvas canvas(width, height);
    draw(canvas);
    const ui::Bitmap target = platform.createBitmap(width, height);
    platform.render(target, canvas.commands);
    return target;
}

std::string encodeWebp(int width, int height, const std::string& rgba, bool lossless) {
    if (lossless) return qv::testing::writeWebpLossless(width, height, rgba);
    std::uint8_t* out = nullptr;
    const std::size_t size =
        WebPEncodeRGBA(reinterpret_cast<const std::uint8_t*>(rgba.data()), width, height, width * 4, 90, &out);
    std::string file(reinterpret_cast<const char*>(out), size);
    WebPFree(out);
    return file;
}

std::string encodeJpeg(int width, int height, const std::string& rgb, int quality) {
    return core::test::libjpegEncode(rgb, width, height, {.quality = quality});
}

std::string solidRgba(int width, int height, std::uint32_t argb) {
    std::string out;
    out.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (int i = 0; i < width * height; ++i) {
        out.push_back(static_cast<char>(argb >> 16));
        out.push_back(static_cast<char>(argb >> 8));
        out.push_back(static_cast<char>(argb));
        out.push_back(static_cast<char>(argb >> 24));
    }
    return out;
}

int colorDistance(std::uint32_t a, std::uint32_t b) {
    int d = 0;
    for (int shift = 0; shift < 32; shift += 8)
        d = std::max(d, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return d;
}

}  // namespace qv::render::testing
