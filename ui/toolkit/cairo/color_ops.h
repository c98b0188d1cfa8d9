#pragma once

#include <cstdint>
#include <vector>

namespace qv::render {

// A colour with float channels in 0..1; premultiplied or not as the name of
// the function using it says.
struct ColorF {
    float r = 0, g = 0, b = 0, a = 0;
};

ColorF toColorF(std::uint32_t argb);
std::uint32_t toArgb(const ColorF& c);
ColorF premultiplied(const ColorF& c);
ColorF unpremultiplied(const ColorF& c);

// One of the draw list's PorterDuff blends on premultiplied colours, the way
// the drawing model defines them (code 14 is modulate: every channel
// multiplied). Cairo has no modulate operator, and colour filters blend in
// software anyway, so all eighteen live here.
ColorF blendPremultiplied(std::uint8_t porterDuff, const ColorF& src, const ColorF& dst);

// A paint's colour filter: lighting (multiply and add colours), a 4 x 5 colour
// matrix (translation column already in 0..1) or a blend with a fixed colour.
// Cairo has none of these; colours, gradient stops and bitmap pixels go
// through here before Cairo sees them.
struct ColorFilter {
    std::uint8_t kind = 0;  // draw_list::ColorFilterKind
    std::uint32_t lightingMul = 0;
    std::uint32_t lightingAdd = 0;
    float matrix[20] = {};
    std::uint32_t blendColor = 0;
    std::uint8_t blendMode = 0;

    bool active() const { return kind != 0; }
    // Unpremultiplied in and out.
    ColorF apply(const ColorF& unpremultipliedColor) const;
    // A premultiplied 0xAARRGGBB pixel in and out.
    std::uint32_t applyToPixel(std::uint32_t premultipliedPixel) const;
    // Bytes that tell two filters apart (for caches of filtered copies).
    std::vector<std::uint8_t> key() const;
};

// A gradient stop as Cairo takes it: offset and unpremultiplied colour.
struct CairoStop {
    double offset;
    ColorF color;
};

// Stops that make Cairo's interpolation (of unpremultiplied colours) draw what
// interpolation of premultiplied colours draws: a stop next to a transparent
// one lends it its colour (exact), and a segment between two different
// non-zero alphas is cut into short pieces. The filter, when active, is
// applied to every stop, and `alpha` scales every stop's alpha.
std::vector<CairoStop> premultipliedGradientStops(const std::vector<std::uint32_t>& colors,
                                                  const std::vector<float>& positions, const ColorFilter& filter,
                                                  float alpha);

}  // namespace qv::render
