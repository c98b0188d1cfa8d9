#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <cairo.h>

namespace qv::render {

class Path;

// How a glyph outline (em units, y down) reaches device pixels: the text
// matrix [size x scaleX, size x skewX; 0, size], fake bold as a stroke of
// size / 24 around the outline (local units), then the canvas's 2 x 2.
struct GlyphTransform {
    std::array<double, 4> device{1, 0, 0, 1};  // xx, yx, xy, yy
    float size = 12.0f;
    float scaleX = 1.0f;
    float skewX = 0.0f;
    bool fakeBold = false;

    cairo_matrix_t textMatrix() const;
    // The largest factor by which the canvas matrix stretches a length.
    double deviceScale() const;
    double boldWidth() const { return fakeBold ? size / 24.0 : 0.0; }
};

// An 8-bit coverage mask placed at (left, top) from the glyph origin in
// device pixels; rows of `width` bytes.
struct GlyphMask {
    std::vector<std::uint8_t> alpha;
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
};

// The integer box (left, top, width, height) a glyph's mask needs with its
// origin at device (0, 0); null when the box is not finite or a side exceeds
// `maxSide`, an empty box (width 0) for an empty outline.
std::optional<std::array<int, 4>> glyphBox(const Path& outline, const GlyphTransform& t, double sigma, int maxSide);

// The glyph's coverage with its origin at device (0, 0), blurred by `sigma`
// (local units) when it is positive; null when the box is not finite or a
// side exceeds `maxSide`. An empty outline gives an empty mask.
std::optional<GlyphMask> rasterizeGlyph(const Path& outline, const GlyphTransform& t, double sigma, int maxSide);

// Fills the glyph onto an A8 (or any) Cairo context whose matrix is
// identity, with the glyph origin at device point (x, y).
void fillGlyph(cairo_t* cr, const Path& outline, const GlyphTransform& t, double x, double y);

// Adds `mask` into `dst` at (x, y) as a source-over of coverages.
void composeMask(std::uint8_t* dst, int dstWidth, int dstHeight, int dstStride, const GlyphMask& mask, int x, int y);

}  // namespace qv::render
