#include <algorithm>
#include <cmath>

#include "ui/toolkit/cairo/bitmap_table.h"
#include "ui/toolkit/cairo/blur.h"
#include "ui/toolkit/cairo/pixel_cache.h"
#include "ui/toolkit/cairo/pixels.h"
#include "ui/toolkit/cairo/replay_run.h"
#include "ui/toolkit/draw_list.h"

// Commands 18-20: a bitmap into a rectangle, at a point, through a matrix.

namespace qv::render {

namespace {

// Square sources of these sides drawn at half size or less are sampled from
// mipmap levels, as a GPU would.
constexpr int kMipMinSide = 96;
constexpr int kMipMaxSide = 256;

struct Rect {
    double l, t, r, b;
    double w() const { return r - l; }
    double h() const { return b - t; }
};

// A picture source over `src` (in the buffer's pixels) that lands on `dst`
// (local units) under `ctm`. The pattern reads a sub-surface of the
// source's whole pixels with PAD, so smooth sampling never reads a pixel
// outside it (Cairo's own edge would fade to transparent or bleed).
Source pictureSource(const std::shared_ptr<PixelBuffer>& pixels, const Rect& src, const Rect& dst,
                     const cairo_matrix_t& ctm, cairo_filter_t filter, double alpha) {
    Source s;
    const int x0 = std::clamp(static_cast<int>(std::floor(src.l)), 0, pixels->width - 1);
    const int y0 = std::clamp(static_cast<int>(std::floor(src.t)), 0, pixels->height - 1);
    const int x1 = std::clamp(static_cast<int>(std::ceil(src.r)), x0 + 1, pixels->width);
    const int y1 = std::clamp(static_cast<int>(std::ceil(src.b)), y0 + 1, pixels->height);
    cairo_matrix_t toLocal;  // sub-surface pixels -> local units
    cairo_matrix_init(&toLocal, dst.w() / src.w(), 0, 0, dst.h() / src.h(), 0, 0);
    toLocal.x0 = dst.l + (x0 - src.l) * toLocal.xx;
    toLocal.y0 = dst.t + (y0 - src.t) * toLocal.yy;
    cairo_matrix_t toDevice;
    cairo_matrix_multiply(&toDevice, &toLocal, &ctm);
    if (cairo_matrix_invert(&toDevice) != CAIRO_STATUS_SUCCESS || !patternMatrixUsable(toDevice)) return s;
    cairo_surface_t* surface = wrapPixels(*pixels, x0, y0, x1 - x0, y1 - y0);
    s.pattern = cairo_pattern_create_for_surface(surface);
    cairo_surface_destroy(surface);
    cairo_pattern_set_extend(s.pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(s.pattern, filter);
    cairo_pattern_set_matrix(s.pattern, &toDevice);
    s.alpha = alpha;
    s.keepAlive = pixels;
    return s;
}

Rect scaled(const Rect& r, double kx, double ky) { return {r.l * kx, r.t * ky, r.r * kx, r.b * ky}; }

}  // namespace

void ReplayRun::drawBitmapRect(std::uint32_t handle, const float* source, const float dest[4],
                               const ReplayPaint* paint) {
    if (!canDraw()) return;
    if (impl_.resources) {
        if (const void* resource = impl_.resources(handle)) impl_.providerMap[handle] = resource;
    }
    std::shared_ptr<PixelBuffer> pixels;
    bool provided = false;
    if (impl_.images) {
        pixels = impl_.images(handle);
        provided = pixels != nullptr && pixels->data != nullptr;
    }
    if (!provided) {
        TableBitmap bitmap;
        if (!impl_.bitmaps.lookup(static_cast<std::int32_t>(handle), bitmap) || !bitmap.pixels) return;
        pixels = bitmap.pixels;
    }
    const double W = pixels->width, H = pixels->height;

    Rect dst{dest[0], dest[1], dest[2], dest[3]};
    if (std::isnan(dest[2])) dst = {dest[0], dest[1], dest[0] + W, dest[1] + H};
    Rect src{0, 0, W, H};
    if (source != nullptr)
        src = {std::trunc(source[0]), std::trunc(source[1]), std::trunc(source[2]), std::trunc(source[3])};
    for (double v : {dst.l, dst.t, dst.r, dst.b, src.l, src.t, src.r, src.b}) {
        if (!std::isfinite(v)) return;
    }
    // A source reaching outside the picture is cut to it, and the destination
    // with it in proportion.
    if (src.w() <= 0 || src.h() <= 0) return;
    const Rect cut{std::max(src.l, 0.0), std::max(src.t, 0.0), std::min(src.r, W), std::min(src.b, H)};
    if (cut.w() <= 0 || cut.h() <= 0) return;
    const double kx = dst.w() / src.w(), ky = dst.h() / src.h();
    dst = {dst.l + (cut.l - src.l) * kx, dst.t + (cut.t - src.t) * ky, dst.r - (src.r - cut.r) * kx,
           dst.b - (src.b - cut.b) * ky};
    src = cut;

    if (pixels->data.get() == currentTargetPixels()) {
        pixels = copyPixels(*pixels, 0, 0, pixels->width, pixels->height);
        if (!pixels) return;
    }
    if (paint != nullptr && paint->filter.active()) {
        pixels = filteredPixels(*pixels, paint->filter);
        if (!pixels) return;
    }
    const bool smooth = provided || (paint != nullptr && paint->filterBitmap());
    const bool subRect = src.l > 0 || src.t > 0 || src.r < W || src.b < H;
    if (window_ && !provided && !smooth && subRect) {
        const double ix = std::min(src.w() * 0.25, 1.0 / 256), iy = std::min(src.h() * 0.25, 1.0 / 256);
        src = {src.l + ix, src.t + iy, src.r - ix, src.b - iy};
    }

    Path rect;
    rect.addRect(static_cast<float>(dst.l), static_cast<float>(dst.t), static_cast<float>(dst.r),
                 static_cast<float>(dst.b), false);
    const cairo_matrix_t& m = level_.ctm;
    const bool axisAligned = m.xy == 0 && m.yx == 0;
    Stroke fill;
    fill.antiAlias = paint != nullptr && paint->antiAlias() && !axisAligned;

    // Mipmaps for a square source of 96 to 256 pixels shown at half size or less.
    int level = 0;
    double blend = 0;
    if (smooth && !provided && src.w() == src.h() && src.w() >= kMipMinSide && src.w() <= kMipMaxSide) {
        const Bounds shown = rect.bounds(m);
        const double sx = (shown.right - shown.left) / src.w(), sy = (shown.bottom - shown.top) / src.h();
        if (sx > 0 && sy > 0 && sx <= 0.5 && sy <= 0.5) {
            const double lod = std::log2(1.0 / std::max(sx, sy));
            level = static_cast<int>(std::floor(lod));
            blend = lod - level;
        }
    }
    const cairo_filter_t filter = smooth ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST;
    const auto sourceAt = [&](const cairo_matrix_t& ctm, double alpha, int lvl) -> Source {
        if (lvl <= 0) return pictureSource(pixels, src, dst, ctm, filter, alpha);
        std::shared_ptr<PixelBuffer> mip = mipLevel(*pixels, lvl);
        if (!mip) return pictureSource(pixels, src, dst, ctm, filter, alpha);
        return pictureSource(mip, scaled(src, mip->width / W, mip->height / H), dst, ctm, filter, alpha);
    };

    if (paint != nullptr && paint->shadowOn() && (paint->shadowColor >> 24) != 0) {
        cairo_matrix_t shifted;
        cairo_matrix_init_translate(&shifted, paint->shadowDx, paint->shadowDy);
        cairo_matrix_multiply(&shifted, &shifted, &m);
        const Source shadow = sourceAt(shifted, static_cast<double>(paint->shadowColor >> 24) / 255.0, level);
        drawBlurred(rect, shifted, fill, shadowSigma(paint->shadowRadius), shadow);
    }
    const double alpha = paint != nullptr ? static_cast<double>(paint->color >> 24) / 255.0 : 1.0;
    if (alpha <= 0) return;
    if (level == 0) {
        Source main = sourceAt(m, alpha, 0);
        cover(rect, fill, main);
        return;
    }
    // Trilinear: the two nearest levels added with their weights in a group,
    // then composited once.
    const Source near = sourceAt(m, 1.0, level), far = sourceAt(m, 1.0, level + 1);
    if (near.pattern == nullptr || far.pattern == nullptr) return;
    cairo_push_group(cr_);
    cairo_set_antialias(cr_, fill.antiAlias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    cairo_new_path(cr_);
    rect.emit(cr_, m);
    cairo_clip(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_ADD);
    cairo_set_source(cr_, near.pattern);
    cairo_paint_with_alpha(cr_, 1.0 - blend);
    cairo_set_source(cr_, far.pattern);
    cairo_paint_with_alpha(cr_, blend);
    cairo_pop_group_to_source(cr_);
    cairo_paint_with_alpha(cr_, alpha);
    cairo_set_source_rgba(cr_, 0, 0, 0, 0);
}

}  // namespace qv::render
