#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>

#include "ui/toolkit/cairo/blur.h"
#include "ui/toolkit/cairo/font_face.h"
#include "ui/toolkit/cairo/font_manager.h"
#include "ui/toolkit/cairo/glyph_raster.h"
#include "ui/toolkit/cairo/replay_run.h"
#include "ui/toolkit/draw_list.h"

// Command 17: text shaped by the font manager and drawn from glyph outlines.
//
// A run (consecutive glyphs of one face) with a plain fill paint is drawn as
// one 8-bit mask composed of its glyphs and kept by glyph list, device
// placement and blur, so a label drawn every frame costs one mask blit after
// the first frame. The glyphs come from the glyph atlas when the target is the
// window, else from their outlines; either way each glyph lands on a whole
// device pixel, so the mask draws what drawing the glyphs one by one draws.
// Other paints (shaders, colour filters, strokes) draw each glyph as a path.

namespace qv::render {

struct TextRun {
    FontFace* face;
    bool fakeBold;
    const GlyphPos* begin;
    const GlyphPos* end;
};

namespace {

using namespace qv::ui::draw_list;

// Runs whose composed mask would exceed this are drawn glyph by glyph.
constexpr double kMaxRunMaskPixels = 4.0 * 1024 * 1024;
constexpr int kMaxRunMaskSide = 2048;
constexpr double kMaxDeviceCoordinate = 1.0e7;
constexpr std::uint8_t kFromAtlas = 1;
constexpr std::uint8_t kFromOutlines = 2;

double roundHalfUp(double v) { return std::floor(v + 0.5); }

void appendBytes(std::string& key, const void* p, std::size_t n) { key.append(static_cast<const char*>(p), n); }

bool plainFill(const ReplayPaint& p) { return p.style == kFill && !p.shader && !p.filter.active(); }

// The glyph's outline in local units with its origin at `origin`.
Path glyphPath(const Path& outline, const cairo_matrix_t& text, double ox, double oy) {
    cairo_matrix_t m = text;
    m.x0 = ox;
    m.y0 = oy;
    Path out;
    std::size_t p = 0;
    const auto& pts = outline.points();
    const auto at = [&](std::size_t i, double& x, double& y) {
        x = pts[i];
        y = pts[i + 1];
        cairo_matrix_transform_point(&m, &x, &y);
    };
    for (Path::Verb v : outline.verbs()) {
        double x, y, x2, y2, x3, y3;
        switch (v) {
            case Path::kMove:
                at(p, x, y);
                out.moveTo(static_cast<float>(x), static_cast<float>(y));
                p += 2;
                break;
            case Path::kLine:
                at(p, x, y);
                out.lineTo(static_cast<float>(x), static_cast<float>(y));
                p += 2;
                break;
            case Path::kCubic:
                at(p, x, y);
                at(p + 2, x2, y2);
                at(p + 4, x3, y3);
                out.cubicTo(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x2),
                            static_cast<float>(y2), static_cast<float>(x3), static_cast<float>(y3));
                p += 6;
                break;
            case Path::kClose: out.close(); break;
        }
    }
    return out;
}

}  // namespace

void ReplayRun::drawTextRun(const TextRun& run, const ReplayPaint& paint, bool shadow) {
    ReplayPaint runPaint = paint;
    runPaint.color = shadow ? paint.shadowColor : paint.color;
    if (runPaint.drawsNothing()) return;
    cairo_matrix_t ctm = level_.ctm;
    if (shadow) {
        cairo_matrix_t shift;
        cairo_matrix_init_translate(&shift, paint.shadowDx, paint.shadowDy);
        cairo_matrix_multiply(&ctm, &shift, &ctm);
    }
    cairo_matrix_t inverse = ctm;
    if (cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS) return;
    const double sigma = shadow ? shadowSigma(paint.shadowRadius) : 0.0;
    const GlyphTransform t{
        {ctm.xx, ctm.yx, ctm.xy, ctm.yy}, paint.textSize, paint.textScaleX, paint.textSkewX, run.fakeBold};
    const cairo_matrix_t text = t.textMatrix();
    const std::size_t count = static_cast<std::size_t>(run.end - run.begin);

    // Whole-pixel device origins of the glyphs.
    std::vector<std::array<std::int64_t, 2>> origins(count);
    for (std::size_t i = 0; i < count; ++i) {
        double dx = drawX_ + run.begin[i].x, dy = drawY_ + run.begin[i].y;
        cairo_matrix_transform_point(&ctm, &dx, &dy);
        if (!(std::fabs(dx) < kMaxDeviceCoordinate) || !(std::fabs(dy) < kMaxDeviceCoordinate)) return;
        origins[i] = {static_cast<std::int64_t>(roundHalfUp(dx)), static_cast<std::int64_t>(roundHalfUp(dy))};
    }

    const bool atlas = window_ && impl_.useGlyphAtlas;
    const auto drawAsPaths = [&] {
        const Source source = sourceFor(runPaint, runPaint.color, ctm);
        Stroke stroke = Stroke::of(runPaint, false);
        if (run.fakeBold) {
            if (stroke.style == kFill) stroke.style = kFillAndStroke;
            stroke.width = std::max(stroke.width, paint.textSize / 24.0f);
            stroke.join = kMiterJoin;
            stroke.miter = 4.0f;
        }
        for (std::size_t i = 0; i < count; ++i) {
            const Path& outline = run.face->glyphOutline(run.begin[i].glyph);
            if (outline.empty()) continue;
            double ox = static_cast<double>(origins[i][0]), oy = static_cast<double>(origins[i][1]);
            cairo_matrix_transform_point(&inverse, &ox, &oy);
            const Path path = glyphPath(outline, text, ox, oy);
            if (shadow) {
                drawBlurred(path, ctm, stroke, sigma, source);
            } else {
                cover(path, stroke, source);
            }
            std::lock_guard lock(impl_.statsMutex);
            ++impl_.stats.pathGlyphs;
        }
    };
    if (!plainFill(runPaint)) {
        drawAsPaths();
        return;
    }

    std::string key;
    key.push_back(static_cast<char>(atlas ? kFromAtlas : kFromOutlines));
    const FontFace* face = run.face;
    appendBytes(key, &face, sizeof face);
    key.push_back(static_cast<char>(run.fakeBold));
    for (float v : {paint.textSize, paint.textScaleX, paint.textSkewX}) appendBytes(key, &v, sizeof v);
    for (double v : t.device) appendBytes(key, &v, sizeof v);
    appendBytes(key, &sigma, sizeof sigma);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint16_t glyph = run.begin[i].glyph;
        const std::int64_t rel[2] = {origins[i][0] - origins[0][0], origins[i][1] - origins[0][1]};
        appendBytes(key, &glyph, sizeof glyph);
        appendBytes(key, rel, sizeof rel);
    }

    std::shared_ptr<CachedMask> mask = impl_.runMasks.find(key);
    if (!mask) {
        // The run's box first, from the outlines' bounds: a run too large for a
        // mask is drawn glyph by glyph (Cairo clips those) before any raster work.
        std::int64_t boxLeft = 0, boxTop = 0, boxRight = 0, boxBottom = 0;
        bool anyBox = false;
        for (std::size_t i = 0; i < count; ++i) {
            const auto box = glyphBox(run.face->glyphOutline(run.begin[i].glyph), t, sigma, kMaxRunMaskSide);
            if (!box) {
                drawAsPaths();
                return;
            }
            if ((*box)[2] == 0) continue;
            const std::int64_t l = origins[i][0] + (*box)[0], tp = origins[i][1] + (*box)[1];
            const std::int64_t r = l + (*box)[2], b = tp + (*box)[3];
            boxLeft = anyBox ? std::min(boxLeft, l) : l;
            boxTop = anyBox ? std::min(boxTop, tp) : tp;
            boxRight = anyBox ? std::max(boxRight, r) : r;
            boxBottom = anyBox ? std::max(boxBottom, b) : b;
            anyBox = true;
        }
        if (!anyBox) return;
        if (boxRight - boxLeft > kMaxRunMaskSide || boxBottom - boxTop > kMaxRunMaskSide ||
            static_cast<double>(boxRight - boxLeft) * static_cast<double>(boxBottom - boxTop) > kMaxRunMaskPixels) {
            drawAsPaths();
            return;
        }
        // Each glyph's mask, placed relative to the first glyph's origin.
        std::vector<GlyphMask> pieces;
        std::vector<std::array<std::int64_t, 2>> at;
        const auto addPiece = [&](GlyphMask piece, std::size_t i) {
            if (piece.width == 0) return;
            at.push_back({origins[i][0] - origins[0][0] + piece.left, origins[i][1] - origins[0][1] + piece.top});
            pieces.push_back(std::move(piece));
        };
        bool fits = true;
        if (atlas) {
            std::lock_guard atlasLock(impl_.atlas.mutex());
            impl_.atlas.beginRun();
            for (std::size_t i = 0; i < count && fits; ++i) {
                const GlyphAtlas::Entry* e =
                    impl_.atlas.entryFor(run.face, run.begin[i].glyph, run.fakeBold, paint.textSize, t.device,
                                         paint.textScaleX, paint.textSkewX, static_cast<float>(sigma));
                if (e != nullptr) {
                    if (e->flag != 0) continue;  // an empty glyph
                    GlyphMask piece;
                    piece.width = e->x1 - e->x0;
                    piece.height = e->y1 - e->y0;
                    piece.left = e->offsetX;
                    piece.top = e->offsetY;
                    piece.alpha.resize(static_cast<std::size_t>(piece.width) * static_cast<std::size_t>(piece.height));
                    const auto& page = impl_.atlas.page(e->page).alpha;
                    for (int row = 0; row < piece.height; ++row) {
                        std::memcpy(
                            piece.alpha.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(piece.width),
                            page.data() + static_cast<std::size_t>(e->y0 + row) * GlyphAtlas::kPageSize +
                                static_cast<std::size_t>(e->x0),
                            static_cast<std::size_t>(piece.width));
                    }
                    addPiece(std::move(piece), i);
                    continue;
                }
                // Not in the atlas: rasterised from the outline like the path road.
                auto piece = rasterizeGlyph(run.face->glyphOutline(run.begin[i].glyph), t, sigma, kMaxRunMaskSide);
                if (!piece)
                    fits = false;
                else
                    addPiece(std::move(*piece), i);
            }
        } else {
            for (std::size_t i = 0; i < count && fits; ++i) {
                auto piece = rasterizeGlyph(run.face->glyphOutline(run.begin[i].glyph), t, sigma, kMaxRunMaskSide);
                if (!piece)
                    fits = false;
                else
                    addPiece(std::move(*piece), i);
            }
        }
        std::int64_t left = 0, top = 0, right = 0, bottom = 0;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const std::int64_t l = at[i][0], tp = at[i][1], r = l + pieces[i].width, b = tp + pieces[i].height;
            if (i == 0) {
                left = l, top = tp, right = r, bottom = b;
            } else {
                left = std::min(left, l), top = std::min(top, tp), right = std::max(right, r),
                bottom = std::max(bottom, b);
            }
        }
        const std::int64_t w = right - left, h = bottom - top;
        if (!fits || w > kMaxRunMaskSide || h > kMaxRunMaskSide ||
            static_cast<double>(w) * static_cast<double>(h) > kMaxRunMaskPixels) {
            drawAsPaths();
            return;
        }
        if (pieces.empty()) return;
        mask = std::make_shared<CachedMask>(static_cast<int>(w), static_cast<int>(h));
        mask->x = static_cast<int>(left);
        mask->y = static_cast<int>(top);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            composeMask(mask->alpha.data(), mask->width, mask->height, mask->stride, pieces[i],
                        static_cast<int>(at[i][0] - left), static_cast<int>(at[i][1] - top));
        }
        cairo_surface_mark_dirty(mask->surface);
        impl_.runMasks.put(std::move(key), mask);
    }
    const Source source = sourceFor(runPaint, runPaint.color, ctm);
    maskWith(source, mask->surface, static_cast<double>(origins[0][0] + mask->x),
             static_cast<double>(origins[0][1] + mask->y));
    std::lock_guard lock(impl_.statsMutex);
    (atlas ? impl_.stats.atlasGlyphs : impl_.stats.pathGlyphs) += count;
    impl_.stats.rasterizations = impl_.atlas.rasterizations();
}

void ReplayRun::drawText(const std::string& text, float x, float y, const ReplayPaint& paint) {
    if (!(paint.textSize > 0) || text.empty()) return;
    const auto started = std::chrono::steady_clock::now();
    struct Timing {
        DrawListReplayer::Impl& impl;
        std::chrono::steady_clock::time_point started;
        ~Timing() {
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
            std::lock_guard lock(impl.statsMutex);
            ++impl.stats.textDraws;
            impl.stats.textMs += ms;
        }
    } timing{impl_, started};

    if (!canDraw()) return;
    const TextStyle style = paint.textStyle();
    const ShapedText shaped = impl_.fonts.shape(toUtf16(text), style);
    if (paint.textAlign == kAlignCenter) x -= shaped.width / 2;
    if (paint.textAlign == kAlignRight) x -= shaped.width;
    if (paint.drawsNothing() && !paint.shadowOn()) return;
    if (shaped.glyphs.empty()) return;
    const FontManager::Typeface resolved = impl_.fonts.typefaceFor(style);
    drawX_ = x;
    drawY_ = y;
    const GlyphPos* begin = shaped.glyphs.data();
    const GlyphPos* end = begin + shaped.glyphs.size();
    for (const GlyphPos* g = begin; g != end;) {
        const GlyphPos* runEnd = g;
        while (runEnd != end && runEnd->face == g->face) ++runEnd;
        const TextRun run{g->face, g->face == resolved.face ? resolved.fakeBold : paint.fakeBoldText, g, runEnd};
        if (paint.shadowOn()) drawTextRun(run, paint, true);
        drawTextRun(run, paint, false);
        g = runEnd;
    }
}

}  // namespace qv::render
