#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/json/error.h"
#include "ui/studio/studio.h"
#include "ui/studio/studio_screen.h"
#include "ui/studio/studio_widget.h"
#include "ui/studio/text_layout.h"
#include "ui/toolkit/canvas.h"
#include "ui/toolkit/classic_skin.h"
#include "ui/toolkit/hit_tracker.h"
#include "ui/toolkit/paint.h"

// Drawing of authored widgets into the recording canvas: sprites (with the
// texture look-up of Studio::image), the interaction state, contours, texts
// fitted into targets and the image nodes of legacy layouts.

namespace qv::ui {

using namespace draw_list;
using core::json::Type;
using core::json::Value;

namespace {

constexpr std::string_view kUnsmoothedTextures = "live/ui/lumora/textures/";

// floor(x + 0.5) clamped to the 32-bit range; NaN gives 0.
std::int32_t roundHalfUp(double x) {
    if (std::isnan(x)) return 0;
    const double r = std::floor(x + 0.5);
    return static_cast<std::int32_t>(std::clamp(r, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                                                static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

std::int64_t roundHalfUp64(double x) {
    if (std::isnan(x)) return 0;
    const double r = std::floor(x + 0.5);
    return static_cast<std::int64_t>(std::clamp(r, -9.2e18, 9.2e18));
}

bool empty(const RectF& r) { return !(r.left < r.right) || !(r.top < r.bottom); }

// Restores the canvas to a depth on every way out, also when drawing throws.
class RestoreTo {
public:
    RestoreTo(Canvas& canvas, std::int32_t count) : canvas_(canvas), count_(count) {}
    ~RestoreTo() { canvas_.restoreToCount(count_); }
    RestoreTo(const RestoreTo&) = delete;
    RestoreTo& operator=(const RestoreTo&) = delete;

private:
    Canvas& canvas_;
    std::int32_t count_;
};

void drawTiled(Studio& studio, Canvas& canvas, const Studio::Sprite& s, const Bitmap& b, std::int32_t l, std::int32_t t,
               std::int32_t r, std::int32_t bo, const RectF& d, Paint& paint) {
    if (l >= r || t >= bo || empty(d)) return;
    if (s.tileBitmap == 0 || s.tileSource != b.handle) {
        const Bitmap cut = studio.drawing().crop(b, l, t, r - l, bo - t);
        if (s.tileBitmap != 0) {
            Bitmap old{s.tileBitmap, 0, 0};
            studio.drawing().release(old);
        }
        s.tileBitmap = cut.handle;
        s.tileSource = b.handle;
    }
    auto shader = std::make_shared<Shader>();
    shader->kind = kBitmapShader;
    shader->bitmap = static_cast<std::uint32_t>(s.tileBitmap);
    shader->tileX = shader->tileY = kRepeat;
    shader->hasLocalMatrix = true;
    const float m[9] = {s.tileScale, 0, d.left, 0, s.tileScale, d.top, 0, 0, 1};
    std::copy(std::begin(m), std::end(m), shader->localMatrix);
    paint.setShader(shader);
    canvas.drawRect(d, paint);
}

}  // namespace

void Studio::drawSprite(Studio& studio, Canvas& canvas, const Sprite* s, const RectF& d, const Paint* extra) {
    if (s == nullptr) return;
    std::int32_t saved = -1;
    if (s->flipX || s->flipY) {
        saved = canvas.save();
        canvas.scaleAbout(s->flipX ? -1.0f : 1.0f, s->flipY ? -1.0f : 1.0f, (d.left + d.right) / 2,
                          (d.top + d.bottom) / 2);
    }
    struct Unflip {
        Canvas& canvas;
        std::int32_t saved;
        ~Unflip() {
            if (saved >= 0) canvas.restoreToCount(saved);
        }
    } unflip{canvas, saved};

    const Bitmap b = studio.image(s->texture);
    Paint paint;
    if (extra != nullptr) {
        paint.colorFilterKind = extra->colorFilterKind;
        paint.lightingMul = extra->lightingMul;
        paint.lightingAdd = extra->lightingAdd;
        std::copy(std::begin(extra->colorMatrix), std::end(extra->colorMatrix), paint.colorMatrix);
        paint.blendColor = extra->blendColor;
        paint.blendMode = extra->blendMode;
    }
    // The project's own UI textures are pixel art: sampled without smoothing.
    if (s->texture.size() >= 24 && s->texture.starts_with(kUnsmoothedTextures)) {
        paint.flags &= ~kFilterBitmap;
    } else {
        paint.flags |= kFilterBitmap;
    }
    const std::int32_t L = roundHalfUp(static_cast<double>(b.width) * s->uv[0]);
    const std::int32_t T = roundHalfUp(static_cast<double>(b.height) * s->uv[1]);
    const std::int32_t R = roundHalfUp(static_cast<double>(b.width) * s->uv[2]);
    const std::int32_t Bo = roundHalfUp(static_cast<double>(b.height) * s->uv[3]);

    if (s->tile) {
        drawTiled(studio, canvas, *s, b, L, T, R, Bo, d, paint);
        return;
    }
    if (!s->slice) {
        RectF dest = d;
        const float w = static_cast<float>(R - L), h = static_cast<float>(Bo - T);
        if (s->contain && w > 0 && h > 0) {
            const float k = std::min(d.height() / h, d.width() / w);
            const float cx = (d.left + d.right) / 2, cy = (d.top + d.bottom) / 2;
            dest = {cx - k * w / 2, cy - k * h / 2, cx + k * w / 2, cy + k * h / 2};
        }
        const RectF source{static_cast<float>(L), static_cast<float>(T), static_cast<float>(R), static_cast<float>(Bo)};
        if (!s->clamp) {
            canvas.drawBitmap(b, &source, dest, &paint);
            return;
        }
        if (L >= R || T >= Bo || empty(dest)) return;
        paint.setShader(clampShader(studio, *s, b, source, dest));
        canvas.drawRect(dest, paint);
        return;
    }
    const auto& sl = *s->slice;
    const auto& e = s->edges ? *s->edges : *s->slice;
    const std::int32_t xs[4] = {L, L + roundHalfUp(sl[0]), R - roundHalfUp(sl[2]), R};
    const std::int32_t ys[4] = {T, T + roundHalfUp(sl[1]), Bo - roundHalfUp(sl[3]), Bo};
    const float halfW = d.width() / 2, halfH = d.height() / 2;
    const float X[4] = {d.left, d.left + std::min(halfW, e[0]), d.right - std::min(halfW, e[2]), d.right};
    const float Y[4] = {d.top, d.top + std::min(halfH, e[1]), d.bottom - std::min(halfH, e[3]), d.bottom};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (!(xs[j] < xs[j + 1] && ys[i] < ys[i + 1] && X[j] < X[j + 1] && Y[i] < Y[i + 1])) continue;
            const RectF source{static_cast<float>(xs[j]), static_cast<float>(ys[i]), static_cast<float>(xs[j + 1]),
                               static_cast<float>(ys[i + 1])};
            canvas.drawBitmap(b, &source, {X[j], Y[i], X[j + 1], Y[i + 1]}, &paint);
        }
    }
}

std::shared_ptr<Shader> Studio::clampShader(Studio& studio, const Sprite& s, const Bitmap& b, const RectF& src,
                                            const RectF& dst) {
    std::lock_guard lock(studio.mutex());
    const std::array<float, 8> rects{src.left, src.top, src.right, src.bottom,
                                     dst.left, dst.top, dst.right, dst.bottom};
    if (s.clampShaderCache && s.clampBitmap == b.handle && s.clampRects == rects) return s.clampShaderCache;
    auto shader = std::make_shared<Shader>();
    shader->kind = kBitmapShader;
    shader->bitmap = static_cast<std::uint32_t>(b.handle);
    shader->tileX = shader->tileY = kClamp;
    shader->hasLocalMatrix = true;
    const float sx = dst.width() / src.width(), sy = dst.height() / src.height();
    const float m[9] = {sx, 0, dst.left - sx * src.left, 0, sy, dst.top - sy * src.top, 0, 0, 1};
    std::copy(std::begin(m), std::end(m), shader->localMatrix);
    s.clampShaderCache = shader;
    s.clampBitmap = b.handle;
    s.clampRects = rects;
    ++s.clampRebuilds;
    return shader;
}

std::string Studio::effectiveState(Studio&, Canvas& canvas, const Screen& screen, const Widget& widget,
                                   const RectF& rect, const std::string& state) {
    if (!widget.isInteractive() || canvas.tracker == nullptr) return state;
    const RectF hit = screen.clipToWidget(widget, rect);
    const bool hovered = canvas.tracker->intersectClip(reinterpret_cast<std::uintptr_t>(&widget), hit);
    if (hovered && (state.empty() || state == "normal")) return "hover";
    return state;
}

void Studio::drawContour(Studio& studio, Canvas& canvas, const Sprite* sprite, const RectF& rect, const Value& contour,
                         const Shape* shape) {
    if (sprite == nullptr || empty(rect)) return;
    try {
        if (studio.image(sprite->texture).handle == 0) return;
    } catch (const StudioError&) {
        return;
    }
    Paint paint(kAntiAlias);
    paint.style = kStroke;
    paint.color = 0xFFFFFFFF;
    paint.strokeWidth = 1;
    if (contour.type == Type::Object) {
        paint.color = parseColor(contour.optString("color", "#ffffffff"));
        paint.strokeWidth = static_cast<float>(contour.optDouble("width", 1));
    } else if (contour.type == Type::String) {
        paint.color = parseColor(contour.text);
    }
    if (!(paint.strokeWidth > 0)) return;
    const float inset = paint.strokeWidth / 2;
    const RectF r{rect.left + inset, rect.top + inset, rect.right - inset, rect.bottom - inset};
    if (shape != nullptr && shape->type == "ellipse") {
        canvas.drawOval(r, paint);
    } else if (shape != nullptr && shape->type == "roundRect") {
        canvas.drawRoundRect(r, shape->radius, shape->radius, paint);
    } else {
        canvas.drawRect(r, paint);
    }
}

void Studio::drawWidgetText(Studio& studio, Canvas& canvas, const Screen& screen, const Widget& widget,
                            const RectF& target, const std::string& text, std::uint32_t color, const std::string& state,
                            bool uniform) {
    const std::string effective = effectiveState(studio, canvas, screen, widget, target, state);
    const RectF design = screen.rectOf(widget, screen.designWidth, screen.designHeight);
    if (empty(design) || empty(target) || !widgetVisible(screen, widget)) return;
    const std::int32_t saved = canvas.save();
    RestoreTo restore(canvas, saved);
    canvas.translate(target.left, target.top);
    const float sx = target.width() / design.width(), sy = target.height() / design.height();
    canvas.scale(uniform ? sy : sx, sy);
    const auto rectEntry = stateStyle(widget.stateTextRects, effective);
    std::array<float, 4> t = rectEntry != widget.stateTextRects.end() ? rectEntry->second : widget.textRect;
    if (uniform) {
        t[0] *= sx / sy;
        t[2] *= sx / sy;
    }
    const RectF textRect{t[0], t[1], t[0] + t[2], t[1] + t[3]};
    const auto colorEntry = stateStyle(widget.stateColors, effective);
    const std::uint32_t c = colorEntry != widget.stateColors.end() ? colorEntry->second : color;
    const bool hoverText = effective == "hover" && widget.binding.empty() && widget.stateTextKeys.contains("hover");
    layoutText(studio, canvas, widget, hoverText ? screen.text(widget, "hover") : text, &textRect, c, 0);
}

void Studio::drawImageNode(ClassicSkin& skin, Paint& paint, Canvas& canvas, const Value& node) {
    const Value& region = node.getObject("region");
    const Value& uv = node.getArray("uv");
    const Value* texture = node.find("texture");
    if (texture == nullptr || texture->type == Type::Null)
        throw core::json::JsonError("JSONObject[texture] not found.");
    const Bitmap image = skin.image(texture->toString());
    if (image.handle == 0) throw std::runtime_error("Nation texture missing");
    const auto edge = [&](std::size_t i, std::int32_t size) {
        return static_cast<float>(roundHalfUp64(uv.optDoubleAt(i) * size));
    };
    const RectF source{edge(0, image.width), edge(1, image.height), edge(2, image.width), edge(3, image.height)};
    const RectF dest{static_cast<float>(region.getInt("left")), static_cast<float>(region.getInt("top")),
                     static_cast<float>(region.getInt("right")), static_cast<float>(region.getInt("bottom"))};
    paint.color = 0xFFFFFFFF;
    paint.style = kFill;
    canvas.drawBitmap(image, &source, dest, &paint);
}

}  // namespace qv::ui
