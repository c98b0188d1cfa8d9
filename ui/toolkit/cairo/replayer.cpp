#include "ui/toolkit/cairo/replayer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "ui/toolkit/cairo/bitmap_table.h"
#include "ui/toolkit/cairo/blur.h"
#include "ui/toolkit/cairo/list_reader.h"
#include "ui/toolkit/cairo/pixel_cache.h"
#include "ui/toolkit/cairo/pixels.h"
#include "ui/toolkit/cairo/replay_run.h"
#include "ui/toolkit/draw_list.h"

// Index of this file: DrawListReplayer::replay builds a ReplayRun, whose
// execute() reads one command at a time and dispatches on the opcode (the
// switch reads like the command table). Save levels mirror Cairo's save stack
// one to one; layers are Cairo groups. Shapes go through drawGeometry
// (shadow, then cover), bitmaps through drawBitmapRect (replay_bitmap.cpp),
// text through drawText (replay_text.cpp).

namespace qv::render {

using namespace qv::ui::draw_list;

namespace {

thread_local const std::uint8_t* tTargetPixels = nullptr;

constexpr double kDegrees = std::numbers::pi / 180.0;
// Larger blurs are drawn at this sigma; beyond it a shadow is a flat haze anyway.
constexpr double kMaxDeviceSigma = 256.0;
// A shadow mask larger than this (pixels) is left out rather than blurred.
constexpr double kMaxShadowPixels = 16.0 * 1024 * 1024;
// Matrices with entries beyond this or a determinant below the next are
// treated as not invertible: Cairo refuses them and the result would be
// invisible or all-covering anyway.
constexpr double kMaxMatrixEntry = 1e9;
constexpr double kMinDeterminant = 1e-12;

bool usableMatrix(const cairo_matrix_t& m) {
    for (double v : {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}) {
        if (!std::isfinite(v) || std::fabs(v) > kMaxMatrixEntry) return false;
    }
    const double det = m.xx * m.yy - m.xy * m.yx;
    return std::isfinite(det) && std::fabs(det) > kMinDeterminant;
}

cairo_matrix_t fromRowMajor(const float v[9]) {
    cairo_matrix_t m;
    // A 3 x 3 with a perspective row of (0, 0, w) is the affine matrix / w;
    // Cairo has no true perspective, so other perspective rows keep their
    // affine part only.
    double w = 1.0;
    if (v[6] == 0 && v[7] == 0 && v[8] != 0 && std::isfinite(v[8])) w = v[8];
    cairo_matrix_init(&m, v[0] / w, v[3] / w, v[1] / w, v[4] / w, v[2] / w, v[5] / w);
    return m;
}

cairo_operator_t operatorFor(std::uint8_t mode) {
    switch (mode) {
        case kClear: return CAIRO_OPERATOR_CLEAR;
        case kSrc: return CAIRO_OPERATOR_SOURCE;
        case kDst: return CAIRO_OPERATOR_DEST;
        case kDstOver: return CAIRO_OPERATOR_DEST_OVER;
        case kSrcIn: return CAIRO_OPERATOR_IN;
        case kDstIn: return CAIRO_OPERATOR_DEST_IN;
        case kSrcOut: return CAIRO_OPERATOR_OUT;
        case kDstOut: return CAIRO_OPERATOR_DEST_OUT;
        case kSrcAtop: return CAIRO_OPERATOR_ATOP;
        case kDstAtop: return CAIRO_OPERATOR_DEST_ATOP;
        case kXor: return CAIRO_OPERATOR_XOR;
        case kDarken: return CAIRO_OPERATOR_DARKEN;
        case kLighten: return CAIRO_OPERATOR_LIGHTEN;
        case kScreen: return CAIRO_OPERATOR_SCREEN;
        case kAdd: return CAIRO_OPERATOR_ADD;
        case kOverlay: return CAIRO_OPERATOR_OVERLAY;
        default: return CAIRO_OPERATOR_OVER;
    }
}

cairo_extend_t extendFor(std::uint8_t tile) {
    switch (tile) {
        case kRepeat: return CAIRO_EXTEND_REPEAT;
        case kMirror: return CAIRO_EXTEND_REFLECT;
        default: return CAIRO_EXTEND_PAD;
    }
}

double deviceScale(const cairo_matrix_t& m) { return std::max(std::hypot(m.xx, m.yx), std::hypot(m.xy, m.yy)); }

void appendBytes(std::string& key, const void* p, std::size_t n) { key.append(static_cast<const char*>(p), n); }

// Fills and/or strokes `path` on `cr` (matrix identity): the path is emitted
// in device space; the pen is set up in local space so stroke widths scale
// with the canvas matrix.
void coverPath(cairo_t* cr, const Path& path, const Stroke& stroke, const cairo_matrix_t& ctm) {
    cairo_new_path(cr);
    path.emit(cr, ctm);
    cairo_set_fill_rule(cr, path.evenOdd() ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    if (stroke.style == kFill) {
        cairo_fill(cr);
        return;
    }
    if (stroke.style == kFillAndStroke) cairo_fill_preserve(cr);
    static constexpr cairo_line_cap_t kCaps[] = {CAIRO_LINE_CAP_BUTT, CAIRO_LINE_CAP_ROUND, CAIRO_LINE_CAP_SQUARE};
    static constexpr cairo_line_join_t kJoins[] = {CAIRO_LINE_JOIN_MITER, CAIRO_LINE_JOIN_ROUND, CAIRO_LINE_JOIN_BEVEL};
    cairo_set_line_cap(cr, kCaps[stroke.cap]);
    cairo_set_line_join(cr, kJoins[stroke.join]);
    cairo_set_miter_limit(cr, stroke.miter);
    if (stroke.width > 0) {
        cairo_set_matrix(cr, &ctm);
        cairo_set_line_width(cr, stroke.width);
        cairo_stroke(cr);
        cairo_identity_matrix(cr);
    } else {
        // A hairline: one device pixel whatever the matrix.
        cairo_set_line_width(cr, 1.0);
        cairo_stroke(cr);
    }
}

Bounds outset(Bounds b, double by) { return {b.left - by, b.top - by, b.right + by, b.bottom + by}; }
Bounds intersect(const Bounds& a, const Bounds& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

}  // namespace

// ---- small types

CachedMask::CachedMask(int w, int h) : width(w), height(h), stride(cairo_format_stride_for_width(CAIRO_FORMAT_A8, w)) {
    alpha.assign(static_cast<std::size_t>(stride) * static_cast<std::size_t>(h), 0);
    surface = cairo_image_surface_create_for_data(alpha.data(), CAIRO_FORMAT_A8, w, h, stride);
}

CachedMask::~CachedMask() { cairo_surface_destroy(surface); }

std::shared_ptr<CachedMask> MaskCache::find(const std::string& key) const {
    const auto it = masks_.find(std::string_view(key));
    return it == masks_.end() ? nullptr : it->second;
}

void MaskCache::put(std::string key, std::shared_ptr<CachedMask> mask) {
    const std::size_t bytes = mask->alpha.size();
    if (bytes > budget_) return;
    if (bytes_ + bytes > budget_) {
        masks_.clear();
        bytes_ = 0;
    }
    bytes_ += bytes;
    masks_[std::move(key)] = std::move(mask);
}

Source::Source(Source&& other) noexcept
    : pattern(std::exchange(other.pattern, nullptr)), alpha(other.alpha), keepAlive(std::move(other.keepAlive)) {}

Source::~Source() {
    if (pattern != nullptr) cairo_pattern_destroy(pattern);
}

Stroke Stroke::of(const ReplayPaint& p, bool forceStroke) {
    Stroke s;
    s.style = forceStroke ? std::uint8_t{kStroke} : p.style;
    // Negative or not-a-number widths and miters are ignored, as setting them would be.
    s.width = p.strokeWidth > 0 && std::isfinite(p.strokeWidth) ? p.strokeWidth : 0.0f;
    s.miter = p.strokeMiter >= 0 && std::isfinite(p.strokeMiter) ? p.strokeMiter : 4.0f;
    s.cap = p.strokeCap;
    s.join = p.strokeJoin;
    s.antiAlias = p.antiAlias();
    return s;
}

bool patternMatrixUsable(const cairo_matrix_t& m) {
    constexpr double kMaxScale = 16384.0, kMaxOffset = 1e8;
    for (double v : {m.xx, m.yx, m.xy, m.yy}) {
        if (!std::isfinite(v) || std::fabs(v) > kMaxScale) return false;
    }
    if (!std::isfinite(m.x0) || !std::isfinite(m.y0) || std::fabs(m.x0) > kMaxOffset || std::fabs(m.y0) > kMaxOffset)
        return false;
    const double det = m.xx * m.yy - m.xy * m.yx;
    return std::isfinite(det) && det != 0;
}

Bounds clipBounds(cairo_t* cr) {
    Bounds b;
    cairo_clip_extents(cr, &b.left, &b.top, &b.right, &b.bottom);
    return b;
}

const std::uint8_t* currentTargetPixels() { return tTargetPixels; }

// ---- the replayer

DrawListReplayer::DrawListReplayer(BitmapTable& bitmaps, FontManager& fonts)
    : impl_(std::make_unique<Impl>(bitmaps, fonts)) {}

DrawListReplayer::~DrawListReplayer() = default;

void DrawListReplayer::replay(cairo_t* cr, const std::uint8_t* data, std::size_t size, bool windowTarget) {
    std::lock_guard lock(impl_->replayMutex);
    impl_->providerMap.clear();
    ListReader in(data, size);
    ReplayRun run(*impl_, cr, windowTarget);
    run.execute(in);
}

void DrawListReplayer::setImageProviders(ResourceProvider resources, ImageProvider images) {
    std::lock_guard lock(impl_->replayMutex);
    impl_->resources = std::move(resources);
    impl_->images = std::move(images);
}

void DrawListReplayer::clearProviderMap() {
    std::lock_guard lock(impl_->replayMutex);
    impl_->providerMap.clear();
}

void DrawListReplayer::setUseGlyphAtlas(bool use) {
    std::lock_guard lock(impl_->replayMutex);
    impl_->useGlyphAtlas = use;
}

DrawListReplayer::Stats DrawListReplayer::stats() const {
    std::lock_guard lock(impl_->statsMutex);
    return impl_->stats;
}

GlyphAtlas& DrawListReplayer::glyphAtlas() { return impl_->atlas; }

// ---- one replay

ReplayRun::ReplayRun(DrawListReplayer::Impl& impl, cairo_t* cr, bool windowTarget)
    : impl_(impl), cr_(cr), window_(windowTarget), previousTargetPixels_(tTargetPixels) {
    cairo_surface_t* target = cairo_get_target(cr);
    tTargetPixels =
        cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE ? cairo_image_surface_get_data(target) : nullptr;
    // The caller's matrix is where the list starts (the window pass places
    // each surface with it); from here on the replay maps to device space itself.
    cairo_get_matrix(cr_, &level_.ctm);
    level_.degenerate = !usableMatrix(level_.ctm);
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
}

ReplayRun::~ReplayRun() {
    // Open levels are closed as the canvas would close them: layers are
    // composited, so what was drawn stays drawn even after an error.
    while (!saved_.empty()) restore();
    cairo_restore(cr_);
    tTargetPixels = previousTargetPixels_;
}

void ReplayRun::save() {
    saved_.push_back(level_);
    level_.layer = false;
    cairo_save(cr_);
}

void ReplayRun::saveLayer(const float* bounds, std::int32_t alpha) {
    saved_.push_back(level_);
    cairo_save(cr_);
    if (bounds != nullptr && !level_.clipEmpty) {
        Path rect;
        rect.addRect(bounds[0], bounds[1], bounds[2], bounds[3], false);
        if (level_.degenerate || !rect.finite()) {
            level_.clipEmpty = true;
        } else {
            const Bounds b = rect.bounds(level_.ctm);
            cairo_new_path(cr_);
            cairo_rectangle(cr_, std::floor(b.left), std::floor(b.top), std::ceil(b.right) - std::floor(b.left),
                            std::ceil(b.bottom) - std::floor(b.top));
            cairo_clip(cr_);
        }
    }
    cairo_push_group(cr_);
    level_.layer = true;
    level_.layerAlpha = alpha <= 0 ? 0.0 : alpha >= 255 ? 1.0 : alpha / 255.0;
}

void ReplayRun::restore() {
    if (level_.layer) {
        cairo_pop_group_to_source(cr_);
        cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
        if (level_.layerAlpha >= 1.0) {
            cairo_paint(cr_);
        } else if (level_.layerAlpha > 0) {
            cairo_paint_with_alpha(cr_, level_.layerAlpha);
        }
        cairo_set_source_rgba(cr_, 0, 0, 0, 0);
    }
    cairo_restore(cr_);
    level_ = saved_.back();
    saved_.pop_back();
}

void ReplayRun::concat(const cairo_matrix_t& m) {
    cairo_matrix_t result;
    cairo_matrix_multiply(&result, &m, &level_.ctm);
    level_.ctm = result;
    if (!usableMatrix(result)) level_.degenerate = true;
}

void ReplayRun::clipPath(const Path& path, bool antiAlias) {
    if (level_.clipEmpty) return;
    if (level_.degenerate || !path.finite()) {
        level_.clipEmpty = true;
        return;
    }
    cairo_new_path(cr_);
    path.emit(cr_, level_.ctm);
    if (path.inverse()) {
        // Outside the path: the clip's bounds around it, by parity. Cairo has
        // no inverse fill, and a clip cannot be a mask.
        const Bounds c = outset(clipBounds(cr_), 1);
        cairo_rectangle(cr_, c.left, c.top, c.right - c.left, c.bottom - c.top);
        cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    } else {
        cairo_set_fill_rule(cr_, path.evenOdd() ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    }
    cairo_set_antialias(cr_, antiAlias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    cairo_clip(cr_);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_DEFAULT);
    if (clipBounds(cr_).empty()) level_.clipEmpty = true;
}

Source ReplayRun::sourceFor(const ReplayPaint& paint, std::uint32_t color, const cairo_matrix_t& ctm) {
    Source s;
    if (paint.shader) {
        const ReplayShader& sh = *paint.shader;
        cairo_matrix_t total = ctm;
        if (sh.hasLocalMatrix) {
            const cairo_matrix_t local = fromRowMajor(sh.localMatrix);
            cairo_matrix_multiply(&total, &local, &ctm);
        }
        // A shader whose matrix cannot be inverted draws nothing.
        if (!usableMatrix(total)) return s;
        cairo_matrix_t toPattern = total;
        if (cairo_matrix_invert(&toPattern) != CAIRO_STATUS_SUCCESS || !patternMatrixUsable(toPattern)) return s;
        if (sh.kind == kLinearGradient || sh.kind == kRadialGradient) {
            for (float v : {sh.x0, sh.y0, sh.x1, sh.y1, sh.radius}) {
                if (!std::isfinite(v)) return s;
            }
            s.pattern = sh.kind == kLinearGradient
                            ? cairo_pattern_create_linear(sh.x0, sh.y0, sh.x1, sh.y1)
                            : cairo_pattern_create_radial(sh.x0, sh.y0, 0, sh.x0, sh.y0, sh.radius);
            const float alpha = static_cast<float>(color >> 24) / 255.0f;
            for (const CairoStop& stop : premultipliedGradientStops(sh.colors, sh.positions, paint.filter, alpha)) {
                cairo_pattern_add_color_stop_rgba(s.pattern, stop.offset, stop.color.r, stop.color.g, stop.color.b,
                                                  stop.color.a);
            }
            // One extend for both axes: Cairo has no per-axis tile modes.
            cairo_pattern_set_extend(s.pattern, extendFor(sh.tileX));
            cairo_pattern_set_matrix(s.pattern, &toPattern);
            return s;
        }
        TableBitmap bitmap;
        if (impl_.bitmaps.lookup(static_cast<std::int32_t>(sh.bitmap), bitmap) && bitmap.pixels) {
            std::shared_ptr<PixelBuffer> pixels = bitmap.pixels;
            if (pixels->data.get() == tTargetPixels) pixels = copyPixels(*pixels, 0, 0, pixels->width, pixels->height);
            if (pixels && paint.filter.active()) pixels = filteredPixels(*pixels, paint.filter);
            if (pixels) {
                cairo_surface_t* surface = wrapPixels(*pixels);
                s.pattern = cairo_pattern_create_for_surface(surface);
                cairo_surface_destroy(surface);
                cairo_pattern_set_extend(s.pattern, extendFor(sh.tileX));
                cairo_pattern_set_filter(s.pattern,
                                         paint.filterBitmap() ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
                cairo_pattern_set_matrix(s.pattern, &toPattern);
                s.alpha = static_cast<double>(color >> 24) / 255.0;
                s.keepAlive = std::move(pixels);
                return s;
            }
        }
        // An unknown bitmap gives no shader: the paint's colour draws.
    }
    ColorF c = toColorF(color);
    if (paint.filter.active()) c = paint.filter.apply(c);
    s.pattern = cairo_pattern_create_rgba(c.r, c.g, c.b, c.a);
    return s;
}

void ReplayRun::cover(const Path& path, const Stroke& stroke, const Source& source) {
    if (source.pattern == nullptr) return;
    cairo_set_antialias(cr_, stroke.antiAlias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    const bool simple = !path.inverse() && stroke.style != kFillAndStroke;
    if (simple && source.alpha >= 1.0) {
        cairo_set_source(cr_, source.pattern);
        coverPath(cr_, path, stroke, level_.ctm);
    } else if (simple && stroke.style == kFill) {
        cairo_save(cr_);
        cairo_new_path(cr_);
        path.emit(cr_, level_.ctm);
        cairo_set_fill_rule(cr_, path.evenOdd() ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        cairo_clip(cr_);
        cairo_set_source(cr_, source.pattern);
        cairo_paint_with_alpha(cr_, source.alpha);
        cairo_restore(cr_);
    } else {
        // Coverage first: an inverse fill is everything minus the shape, and
        // fill-and-stroke is the union of both (drawn twice it would double
        // the alpha where they overlap).
        cairo_push_group_with_content(cr_, CAIRO_CONTENT_ALPHA);
        cairo_set_source_rgba(cr_, 0, 0, 0, 1);
        if (path.inverse()) {
            cairo_paint(cr_);
            cairo_set_operator(cr_, CAIRO_OPERATOR_DEST_OUT);
        }
        coverPath(cr_, path, stroke, level_.ctm);
        cairo_pattern_t* coverage = cairo_pop_group(cr_);
        if (source.alpha < 1.0) cairo_push_group(cr_);
        cairo_set_source(cr_, source.pattern);
        cairo_mask(cr_, coverage);
        if (source.alpha < 1.0) {
            cairo_pop_group_to_source(cr_);
            cairo_paint_with_alpha(cr_, source.alpha);
        }
        cairo_pattern_destroy(coverage);
    }
    cairo_set_source_rgba(cr_, 0, 0, 0, 0);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_DEFAULT);
}

void ReplayRun::maskWith(const Source& source, cairo_surface_t* mask, double x, double y) {
    if (source.pattern == nullptr) return;
    if (source.alpha < 1.0) cairo_push_group(cr_);
    cairo_set_source(cr_, source.pattern);
    cairo_mask_surface(cr_, mask, x, y);
    if (source.alpha < 1.0) {
        cairo_pop_group_to_source(cr_);
        cairo_paint_with_alpha(cr_, source.alpha);
    }
    cairo_set_source_rgba(cr_, 0, 0, 0, 0);
}

void ReplayRun::drawBlurred(const Path& path, const cairo_matrix_t& ctm, const Stroke& stroke, double sigmaLocal,
                            const Source& source) {
    if (source.pattern == nullptr || !usableMatrix(ctm)) return;
    const double sigma = std::min(sigmaLocal * deviceScale(ctm), kMaxDeviceSigma);
    if (!(sigma > 0)) return;
    const double margin = std::ceil(3 * sigma) + 1;
    const Bounds clip = clipBounds(cr_);
    Bounds shape = path.inverse() ? clip : path.bounds(ctm);
    if (stroke.style != kFill) {
        const double half =
            stroke.width > 0 ? stroke.width / 2 * std::max<double>(stroke.miter, 1.5) * deviceScale(ctm) : 0.5;
        shape = outset(shape, half + 1);
    }
    const Bounds region = intersect(outset(shape, margin), outset(clip, margin));
    if (region.empty() || !std::isfinite(region.left) || !std::isfinite(region.right)) return;
    const double rx = std::floor(region.left), ry = std::floor(region.top);
    const double rw = std::ceil(region.right) - rx, rh = std::ceil(region.bottom) - ry;
    if (rw < 1 || rh < 1 || rw * rh > kMaxShadowPixels) return;

    // Everything the mask depends on, so an unchanged shadow is blurred once.
    std::string key;
    key.push_back(path.fillType);
    appendBytes(key, path.verbs().data(), path.verbs().size());
    appendBytes(key, path.points().data(), path.points().size() * sizeof(float));
    appendBytes(key, &ctm, sizeof ctm);
    key.append({static_cast<char>(stroke.style), static_cast<char>(stroke.cap), static_cast<char>(stroke.join),
                static_cast<char>(stroke.antiAlias)});
    appendBytes(key, &stroke.width, sizeof stroke.width);
    appendBytes(key, &stroke.miter, sizeof stroke.miter);
    for (double v : {sigma, rx, ry, rw, rh}) appendBytes(key, &v, sizeof v);

    std::shared_ptr<CachedMask> mask = impl_.shadowMasks.find(key);
    if (!mask) {
        mask = std::make_shared<CachedMask>(static_cast<int>(rw), static_cast<int>(rh));
        mask->x = static_cast<int>(rx);
        mask->y = static_cast<int>(ry);
        cairo_t* mc = cairo_create(mask->surface);
        cairo_set_antialias(mc, stroke.antiAlias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
        cairo_set_source_rgba(mc, 0, 0, 0, 1);
        cairo_matrix_t shifted = ctm;
        shifted.x0 -= rx;
        shifted.y0 -= ry;
        if (path.inverse()) {
            cairo_paint(mc);
            cairo_set_operator(mc, CAIRO_OPERATOR_DEST_OUT);
        }
        coverPath(mc, path, stroke, shifted);
        cairo_destroy(mc);
        cairo_surface_flush(mask->surface);
        blurAlpha(mask->alpha.data(), mask->width, mask->height, mask->stride, sigma);
        cairo_surface_mark_dirty(mask->surface);
        impl_.shadowMasks.put(key, mask);
    }
    maskWith(source, mask->surface, mask->x, mask->y);
}

void ReplayRun::drawGeometry(const Path& path, const ReplayPaint& paint, bool forceStroke) {
    if (!canDraw() || !path.finite()) return;
    const Stroke stroke = Stroke::of(paint, forceStroke);
    if (paint.shadowOn()) {
        ReplayPaint shadowPaint = paint;
        shadowPaint.color = paint.shadowColor;
        if (!shadowPaint.drawsNothing()) {
            cairo_matrix_t shifted;
            cairo_matrix_init_translate(&shifted, paint.shadowDx, paint.shadowDy);
            cairo_matrix_multiply(&shifted, &shifted, &level_.ctm);
            const Source source = sourceFor(shadowPaint, shadowPaint.color, shifted);
            drawBlurred(path, shifted, stroke, shadowSigma(paint.shadowRadius), source);
        }
    }
    if (paint.drawsNothing()) return;
    const Source source = sourceFor(paint, paint.color, level_.ctm);
    cover(path, stroke, source);
}

void ReplayRun::modulate(std::uint32_t color) {
    // Every premultiplied channel of the destination multiplied by the
    // colour's; Cairo's MULTIPLY is the separable blend, which differs. The
    // clip's coverage comes from an alpha group, then the pixels are changed
    // in place.
    cairo_push_group_with_content(cr_, CAIRO_CONTENT_ALPHA);
    cairo_set_source_rgba(cr_, 0, 0, 0, 1);
    cairo_paint(cr_);
    cairo_pattern_t* coverage = cairo_pop_group(cr_);
    cairo_surface_t* maskSurface = nullptr;
    cairo_surface_t* target = cairo_get_group_target(cr_);
    if (cairo_pattern_get_surface(coverage, &maskSurface) == CAIRO_STATUS_SUCCESS &&
        cairo_surface_get_type(maskSurface) == CAIRO_SURFACE_TYPE_IMAGE &&
        cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE &&
        cairo_image_surface_get_format(target) == CAIRO_FORMAT_ARGB32) {
        cairo_surface_flush(maskSurface);
        cairo_surface_flush(target);
        double mox = 0, moy = 0, tox = 0, toy = 0;
        cairo_surface_get_device_offset(maskSurface, &mox, &moy);
        cairo_surface_get_device_offset(target, &tox, &toy);
        const std::uint8_t* m = cairo_image_surface_get_data(maskSurface);
        std::uint8_t* t = cairo_image_surface_get_data(target);
        const int mw = cairo_image_surface_get_width(maskSurface), mh = cairo_image_surface_get_height(maskSurface);
        const int ms = cairo_image_surface_get_stride(maskSurface);
        const int tw = cairo_image_surface_get_width(target), th = cairo_image_surface_get_height(target);
        const int ts = cairo_image_surface_get_stride(target);
        const auto dx = static_cast<int>(std::lround(tox - mox)), dy = static_cast<int>(std::lround(toy - moy));
        const std::uint32_t c = premultiply(color);
        const std::uint32_t factor[4] = {c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, c >> 24};
        for (int y = 0; y < mh; ++y) {
            const int ty = y + dy;
            if (ty < 0 || ty >= th) continue;
            auto* row = reinterpret_cast<std::uint32_t*>(t + static_cast<std::ptrdiff_t>(ty) * ts);
            for (int x = 0; x < mw; ++x) {
                const std::uint32_t a = m[static_cast<std::ptrdiff_t>(y) * ms + x];
                const int tx = x + dx;
                if (a == 0 || tx < 0 || tx >= tw) continue;
                const std::uint32_t p = row[tx];
                std::uint32_t out = 0;
                for (int ch = 0; ch < 4; ++ch) {
                    const std::uint32_t d = (p >> (8 * ch)) & 0xFF;
                    const std::uint32_t modulated = (d * factor[ch] + 127) / 255;
                    out |= ((d * (255 - a) + modulated * a + 127) / 255) << (8 * ch);
                }
                row[tx] = out;
            }
        }
        cairo_surface_mark_dirty(target);
    }
    cairo_pattern_destroy(coverage);
}

void ReplayRun::drawColor(std::uint32_t color, std::uint8_t mode) {
    if (level_.clipEmpty) return;
    if (mode == kMultiply) {
        modulate(color);
        return;
    }
    // The whole clip is the shape here, so Cairo's unbounded operators change
    // nothing outside what the drawing model would change.
    const ColorF c = toColorF(color);
    cairo_save(cr_);
    cairo_set_operator(cr_, operatorFor(mode));
    cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

namespace {

std::array<float, 4> readRect(ListReader& in) {
    std::array<float, 4> r;
    for (float& v : r) v = in.f32();
    return r;
}

std::array<float, 4> sortedRect(const std::array<float, 4>& r) {
    return {std::min(r[0], r[2]), std::min(r[1], r[3]), std::max(r[0], r[2]), std::max(r[1], r[3])};
}

std::optional<ReplayPaint> readOptionalPaint(ListReader& in) {
    if (in.byte() == 0) return std::nullopt;
    return readPaint(in);
}

cairo_matrix_t readMatrix(ListReader& in) {
    float v[9];
    for (float& f : v) f = in.f32();
    return fromRowMajor(v);
}

}  // namespace

// ---- one function per command; execute() is the command table

void ReplayRun::cmdRestore() {
    if (saved_.empty()) throw std::runtime_error("Underflow in restore");
    restore();
}

void ReplayRun::cmdRestoreToCount(ListReader& in) {
    const std::int32_t count = in.i32();
    if (count < 1) throw std::runtime_error("Underflow in restoreToCount");
    while (static_cast<std::int64_t>(saved_.size()) + 1 > count) restore();
}

void ReplayRun::cmdTranslate(ListReader& in) {
    const float dx = in.f32(), dy = in.f32();
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, dx, dy);
    concat(m);
}

void ReplayRun::cmdScale(ListReader& in) {
    const float sx = in.f32(), sy = in.f32();
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, sx, sy);
    concat(m);
}

void ReplayRun::cmdRotate(ListReader& in) {
    cairo_matrix_t m;
    cairo_matrix_init_rotate(&m, in.f32() * kDegrees);
    concat(m);
}

void ReplayRun::cmdScaleAbout(ListReader& in) {
    const float sx = in.f32(), sy = in.f32(), px = in.f32(), py = in.f32();
    cairo_matrix_t m;
    cairo_matrix_init(&m, sx, 0, 0, sy, px - sx * px, py - sy * py);
    concat(m);
}

void ReplayRun::cmdRotateAbout(ListReader& in) {
    const double r = in.f32() * kDegrees;
    const float px = in.f32(), py = in.f32();
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, px, py);
    cairo_matrix_rotate(&m, r);
    cairo_matrix_translate(&m, -px, -py);
    concat(m);
}

void ReplayRun::cmdClipRect(ListReader& in) {
    const auto r = readRect(in);
    Path p;
    p.addRect(r[0], r[1], r[2], r[3], false);
    clipPath(p, false);
}

void ReplayRun::cmdDrawRect(ListReader& in) {
    const auto r = sortedRect(readRect(in));
    const ReplayPaint paint = readPaint(in);
    Path p;
    p.addRect(r[0], r[1], r[2], r[3], false);
    drawGeometry(p, paint, false);
}

void ReplayRun::cmdDrawRoundRect(ListReader& in) {
    const auto r = readRect(in);
    const float rx = in.f32(), ry = in.f32();
    const ReplayPaint paint = readPaint(in);
    Path p;
    p.addRoundRect(r[0], r[1], r[2], r[3], rx, ry, false);
    drawGeometry(p, paint, false);
}

void ReplayRun::cmdDrawCircle(ListReader& in) {
    const float cx = in.f32(), cy = in.f32(), radius = in.f32();
    const ReplayPaint paint = readPaint(in);
    if (!(radius > 0)) return;
    Path p;
    p.addCircle(cx, cy, radius, false);
    drawGeometry(p, paint, false);
}

void ReplayRun::cmdDrawOval(ListReader& in) {
    const auto r = sortedRect(readRect(in));
    const ReplayPaint paint = readPaint(in);
    Path p;
    p.addOval(r[0], r[1], r[2], r[3], false);
    drawGeometry(p, paint, false);
}

void ReplayRun::cmdDrawLine(ListReader& in) {
    const float x0 = in.f32(), y0 = in.f32(), x1 = in.f32(), y1 = in.f32();
    const ReplayPaint paint = readPaint(in);
    Path p;
    p.moveTo(x0, y0);
    p.lineTo(x1, y1);
    drawGeometry(p, paint, true);
}

void ReplayRun::cmdDrawPath(ListReader& in) {
    const Path path = readPath(in);
    const ReplayPaint paint = readPaint(in);
    if (path.empty() && !path.inverse()) return;
    drawGeometry(path, paint, false);
}

void ReplayRun::cmdDrawText(ListReader& in) {
    const std::string text = in.string();
    const float x = in.f32(), y = in.f32();
    drawText(text, x, y, readPaint(in));
}

void ReplayRun::cmdDrawBitmapRect(ListReader& in) {
    const std::uint32_t handle = in.u32();
    std::optional<std::array<float, 4>> source;
    if (in.byte() != 0) source = readRect(in);
    const auto dest = readRect(in);
    const std::optional<ReplayPaint> paint = readOptionalPaint(in);
    drawBitmapRect(handle, source ? source->data() : nullptr, dest.data(), paint ? &*paint : nullptr);
}

void ReplayRun::cmdDrawBitmap(ListReader& in) {
    const std::uint32_t handle = in.u32();
    const float x = in.f32(), y = in.f32();
    const std::optional<ReplayPaint> paint = readOptionalPaint(in);
    // A width that is not a number: the bitmap at its own size.
    const float at[4] = {x, y, std::nanf(""), std::nanf("")};
    drawBitmapRect(handle, nullptr, at, paint ? &*paint : nullptr);
}

void ReplayRun::cmdDrawBitmapMatrix(ListReader& in) {
    const std::uint32_t handle = in.u32();
    const cairo_matrix_t m = readMatrix(in);
    const std::optional<ReplayPaint> paint = readOptionalPaint(in);
    save();
    concat(m);
    const float at[4] = {0, 0, std::nanf(""), std::nanf("")};
    drawBitmapRect(handle, nullptr, at, paint ? &*paint : nullptr);
    restore();
}

void ReplayRun::cmdDrawColor(ListReader& in) {
    const std::uint32_t color = in.u32();
    drawColor(color, readPorterDuff(in));
}

void ReplayRun::cmdSaveLayerBounded(ListReader& in) {
    const auto r = readRect(in);
    saveLayer(r.data(), in.i32());
}

void ReplayRun::cmdDrawArc(ListReader& in) {
    const auto r = sortedRect(readRect(in));
    const float start = in.f32(), sweep = in.f32();
    const bool useCenter = in.byte() != 0;
    const ReplayPaint paint = readPaint(in);
    Path p;
    if (std::fabs(sweep) >= 360) {
        p.addOval(r[0], r[1], r[2], r[3], false);
    } else if (useCenter) {
        p.moveTo((r[0] + r[2]) / 2, (r[1] + r[3]) / 2);
        p.arcTo(r[0], r[1], r[2], r[3], start, sweep, false);
        p.close();
    } else {
        p.arcTo(r[0], r[1], r[2], r[3], start, sweep, true);
    }
    drawGeometry(p, paint, false);
}

void ReplayRun::execute(ListReader& in) {
    while (!in.atEnd()) {
        const std::uint8_t op = in.byte();
        switch (op) {
            case kSave: save(); break;
            case kSaveLayerAlpha: saveLayer(nullptr, in.i32()); break;
            case kRestore: cmdRestore(); break;
            case kRestoreToCount: cmdRestoreToCount(in); break;
            case kTranslate: cmdTranslate(in); break;
            case kScale: cmdScale(in); break;
            case kRotate: cmdRotate(in); break;
            case kConcat: concat(readMatrix(in)); break;
            case kClipRect: cmdClipRect(in); break;
            case kClipPath: clipPath(readPath(in), false); break;
            case kDrawRect: cmdDrawRect(in); break;
            case kDrawRoundRect: cmdDrawRoundRect(in); break;
            case kDrawCircle: cmdDrawCircle(in); break;
            case kDrawOval: cmdDrawOval(in); break;
            case kDrawLine: cmdDrawLine(in); break;
            case kDrawPath: cmdDrawPath(in); break;
            case kDrawText: cmdDrawText(in); break;
            case kDrawBitmapRect: cmdDrawBitmapRect(in); break;
            case kDrawBitmap: cmdDrawBitmap(in); break;
            case kDrawBitmapMatrix: cmdDrawBitmapMatrix(in); break;
            case kDrawColor: cmdDrawColor(in); break;
            case kSaveLayerAlphaBounded: cmdSaveLayerBounded(in); break;
            case kScaleAbout: cmdScaleAbout(in); break;
            case kRotateAbout: cmdRotateAbout(in); break;
            case kDrawArc: cmdDrawArc(in); break;
            default: throw std::runtime_error("Bilinmeyen çizim komutu " + std::to_string(op));
        }
    }
}

}  // namespace qv::render
