#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/toolkit/canvas.h"
#include "ui/toolkit/cairo/cairo_platform.h"

// Helpers of the drawing platform's tests: a platform over the installed
// fonts, pixel read-back and picture encoders for fixtures.
namespace qv::render::testing {

std::unique_ptr<CairoPlatform> makePlatform();

// A bitmap's unpremultiplied pixels (0xAARRGGBB) read back once.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> words;
    std::uint32_t at(int x, int y) const {
        return words[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
    std::uint32_t alphaAt(int x, int y) const { return at(x, y) >> 24; }
    // Bounds of the pixels with alpha above `threshold`: left, top, right, bottom
    // (right and bottom exclusive); all -1 when there are none.
    std::array<int, 4> inkBounds(std::uint32_t threshold = 0) const;
};
Pixels readBack(CairoPlatform& platform, const ui::Bitmap& bitmap);

// Records with `draw` and replays onto a fresh width x height bitmap.
ui::Bitmap drawn(CairoPlatform& platform, int width, int height, const std::function<void(ui::Canvas&)>& draw);

// Picture files for fixtures (RGBA in, file bytes out).
std::string encodeWebp(int width, int height, const std::string& rgba, bool lossless);
std::string encodeJpeg(int width, int height, const std::string& rgb, int quality);
// A width x height RGBA block of one colour (R, G, B, A bytes).
std::string solidRgba(int width, int height, std::uint32_t argb);

// Channel-wise distance between two 0xAARRGGBB words.
int colorDistance(std::uint32_t a, std::uint32_t b);

}  // namespace qv::render::testing
