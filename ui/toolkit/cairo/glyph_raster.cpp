#include "ui/toolkit/cairo/glyph_raster.h"

#include <algorithm>
#include <cmath>

#include "ui/toolkit/cairo/blur.h"
#include "ui/toolkit/cairo/path.h"

namespace qv::render {

namespace {

// Miter limit of the fake-bold stroke (the drawing model's default).
constexpr double kBoldMiter = 4.0;

}  // namespace

cairo_matrix_t GlyphTransform::textMatrix() const {
    cairo_matrix_t m;
    cairo_matrix_init(&m, size * scaleX, 0, size * skewX, size, 0, 0);
    return m;
}

double GlyphTransform::deviceScale() const {
    const double a = std::hypot(device[0], device[1]);
    const double b = std::hypot(device[2], device[3]);
    return std::max(a, b);
}

void fillGlyph(cairo_t* cr, const Path& outline, const GlyphTransform& t, double x, double y) {
    if (outline.empty()) return;
    cairo_matrix_t toDevice;
    cairo_matrix_init(&toDevice, t.device[0], t.device[1], t.device[2], t.device[3], x, y);
    cairo_new_path(cr);
    cairo_set_matrix(cr, &toDevice);
    // Points are handed over in local units; Cairo's matrix maps them, so the
    // fake-bold stroke is measured in local units as well.
    const cairo_matrix_t text = t.textMatrix();
    outline.emit(cr, text);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    if (t.fakeBold) {
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, t.boldWidth());
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
        cairo_set_miter_limit(cr, kBoldMiter);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
    cairo_identity_matrix(cr);
}

std::optional<std::array<int, 4>> glyphBox(const Path& outline, const GlyphTransform& t, double sigma, int maxSide) {
    if (outline.empty()) return std::array<int, 4>{0, 0, 0, 0};
    cairo_matrix_t full = t.textMatrix();
    cairo_matrix_t device;
    cairo_matrix_init(&device, t.device[0], t.device[1], t.device[2], t.device[3], 0, 0);
    cairo_matrix_multiply(&full, &full, &device);
    Bounds b = outline.bounds(full);
    const double grow =
        t.boldWidth() / 2 * kBoldMiter * t.deviceScale() + (sigma > 0 ? sigma * 3 * t.deviceScale() + 1 : 0);
    b.left -= grow;
    b.top -= grow;
    b.right += grow;
    b.bottom += grow;
    if (!std::isfinite(b.left) || !std::isfinite(b.top) || !std::isfinite(b.right) || !std::isfinite(b.bottom))
        return std::nullopt;
    const double left = std::floor(b.left) - 1, top = std::floor(b.top) - 1;
    const double width = std::ceil(b.right) - left + 1, height = std::ceil(b.bottom) - top + 1;
    if (width < 1 || height < 1 || width > maxSide || height > maxSide) return std::nullopt;
    return std::array<int, 4>{static_cast<int>(left), static_cast<int>(top), static_cast<int>(width),
                              static_cast<int>(height)};
}

std::optional<GlyphMask> rasterizeGlyph(const Path& outline, const GlyphTransform& t, double sigma, int maxSide) {
    const std::optional<std::array<int, 4>> box = glyphBox(outline, t, sigma, maxSide);
    if (!box) return std::nullopt;
    GlyphMask mask;
    if ((*box)[2] == 0) return mask;
    mask.left = (*box)[0];
    mask.top = (*box)[1];
    mask.width = (*box)[2];
    mask.height = (*box)[3];
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, mask.width);
    std::vector<std::uint8_t> scratch(static_cast<std::size_t>(stride) * static_cast<std::size_t>(mask.height));
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(scratch.data(), CAIRO_FORMAT_A8, mask.width, mask.height, stride);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    fillGlyph(cr, outline, t, -mask.left, -mask.top);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    if (sigma > 0) blurAlpha(scratch.data(), mask.width, mask.height, stride, sigma * t.deviceScale());
    mask.alpha.resize(static_cast<std::size_t>(mask.width) * static_cast<std::size_t>(mask.height));
    for (int y = 0; y < mask.height; ++y) {
        std::copy_n(scratch.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride), mask.width,
                    mask.alpha.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(mask.width));
    }
    return mask;
}

void composeMask(std::uint8_t* dst, int dstWidth, int dstHeight, int dstStride, const GlyphMask& mask, int x, int y) {
    for (int row = 0; row < mask.height; ++row) {
        const int ty = y + row;
        if (ty < 0 || ty >= dstHeight) continue;
        const std::uint8_t* src =
            mask.alpha.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(mask.width);
        std::uint8_t* out = dst + static_cast<std::ptrdiff_t>(ty) * dstStride;
        for (int col = 0; col < mask.width; ++col) {
            const int tx = x + col;
            if (tx < 0 || tx >= dstWidth) continue;
            const unsigned a = src[col];
            if (a == 0) continue;
            const unsigned d = out[tx];
            out[tx] = static_cast<std::uint8_t>(a + (d * (255 - a) + 127) / 255);
        }
    }
}

}  // namespace qv::render
