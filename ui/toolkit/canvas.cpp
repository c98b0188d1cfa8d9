#include "ui/toolkit/canvas.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>
#include <string>

#include "ui/toolkit/draw_list.h"
#include "ui/toolkit/hit_tracker.h"
#include "ui/toolkit/paint.h"
#include "ui/toolkit/platform.h"

namespace qv::ui {

using namespace draw_list;

namespace {
constexpr float kDegreesToRadians = 0.017453292f;
}

void Canvas::putInt(std::uint32_t value) {
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                   static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    commands.insert(commands.end(), bytes, bytes + 4);
}

void Canvas::putFloat(float value) { putInt(std::bit_cast<std::uint32_t>(value)); }

void Canvas::putString(std::string_view text) {
    putInt(static_cast<std::uint32_t>(text.size()));
    commands.insert(commands.end(), text.begin(), text.end());
}

void Canvas::writeRect(const RectF& r) {
    putFloat(r.left);
    putFloat(r.top);
    putFloat(r.right);
    putFloat(r.bottom);
}

void Canvas::writePaint(const Paint& p) {
    putInt(p.flags);
    putInt(p.color);
    putByte(p.style);
    putFloat(p.strokeWidth);
    putFloat(p.strokeMiter);
    putFloat(p.textSize);
    putString(p.fontFamily);
    putByte(p.bold ? 1 : 0);
    putByte(p.textAlign);
    putByte(p.strokeCap);
    putByte(p.strokeJoin);
    putByte(p.fakeBoldText ? 1 : 0);
    putFloat(p.textSkewX);
    putFloat(p.textScaleX);
    putFloat(p.textExtra);
    putFloat(p.shadowRadius);
    putFloat(p.shadowDx);
    putFloat(p.shadowDy);
    putInt(p.shadowColor);
    putByte(p.colorFilterKind);
    switch (p.colorFilterKind) {
        case kLighting:
            putInt(p.lightingMul);
            putInt(p.lightingAdd);
            break;
        case kColorMatrix:
            for (float v : p.colorMatrix) putFloat(v);
            break;
        case kBlendFilter:
            putInt(p.blendColor);
            putByte(p.blendMode);
            break;
        default: break;
    }
    if (!p.shader) {
        putByte(kNoShader);
        return;
    }
    const Shader& s = *p.shader;
    putByte(s.kind);
    putFloat(s.x0);
    putFloat(s.y0);
    putFloat(s.x1);
    putFloat(s.y1);
    putFloat(s.radius);
    putInt(static_cast<std::uint32_t>(s.colors.size()));
    for (std::uint32_t c : s.colors) putInt(c);
    putInt(static_cast<std::uint32_t>(s.positions.size()));
    for (float v : s.positions) putFloat(v);
    putByte(s.tileX);
    putByte(s.tileY);
    putInt(s.bitmap);
    putByte(s.hasLocalMatrix ? 1 : 0);
    if (s.hasLocalMatrix) {
        for (float v : s.localMatrix) putFloat(v);
    }
}

void Canvas::writePath(const PathData& path) {
    putByte(path.fillType);
    putInt(static_cast<std::uint32_t>(path.verbs.size()));
    commands.insert(commands.end(), path.verbs.begin(), path.verbs.end());
    putInt(static_cast<std::uint32_t>(path.values.size()));
    for (float v : path.values) putFloat(v);
}

void Canvas::concatToTracker(float a, float b, float c, float d, float e, float f) {
    if (tracker != nullptr) tracker->concat({a, b, c, d, e, f, 0, 0, 1});
}

std::int32_t Canvas::save() {
    if (tracker != nullptr) tracker->pushState();
    putByte(kSave);
    return saveCount++;
}

std::int32_t Canvas::saveLayerAlpha(const RectF* bounds, std::int32_t alpha) {
    if (tracker != nullptr) tracker->pushState();
    if (bounds != nullptr) {
        putByte(kSaveLayerAlphaBounded);
        writeRect(*bounds);
    } else {
        putByte(kSaveLayerAlpha);
    }
    putInt(static_cast<std::uint32_t>(alpha));
    return saveCount++;
}

std::int32_t Canvas::saveLayerAlpha(float left, float top, float right, float bottom, std::int32_t alpha) {
    const RectF bounds{left, top, right, bottom};
    return saveLayerAlpha(&bounds, alpha);
}

void Canvas::restore() {
    if (saveCount < 2) throw std::logic_error("Underflow in restore - more restores than saves");
    if (tracker != nullptr) tracker->popState();
    putByte(kRestore);
    --saveCount;
}

void Canvas::restoreToCount(std::int32_t count) {
    if (count < 1) throw std::invalid_argument("Underflow in restoreToCount - more restores than saves");
    if (tracker != nullptr) {
        const auto keep = static_cast<size_t>(std::max(0, count - tracker->baseSaveCount));
        while (tracker->saved.size() > keep) tracker->popState();
    }
    putByte(kRestoreToCount);
    putInt(static_cast<std::uint32_t>(count));
    if (count < saveCount) saveCount = count;
}

void Canvas::translate(float dx, float dy) {
    concatToTracker(1, 0, dx, 0, 1, dy);
    if (dx == 0 && dy == 0) return;
    putByte(kTranslate);
    putFloat(dx);
    putFloat(dy);
}

void Canvas::scale(float sx, float sy) {
    concatToTracker(sx, 0, 0, 0, sy, 0);
    if (sx == 1 && sy == 1) return;
    putByte(kScale);
    putFloat(sx);
    putFloat(sy);
}

void Canvas::scaleAbout(float sx, float sy, float px, float py) {
    concatToTracker(sx, 0, (1 - sx) * px, 0, sy, (1 - sy) * py);
    if (sx == 1 && sy == 1) return;
    putByte(kScaleAbout);
    putFloat(sx);
    putFloat(sy);
    putFloat(px);
    putFloat(py);
}

void Canvas::rotateAbout(float degrees, float px, float py) {
    const float r = degrees * kDegreesToRadians;
    const float c = std::cos(r);
    const float s = std::sin(r);
    concatToTracker(c, -s, (1 - c) * px + s * py, s, c, (1 - c) * py - s * px);
    if (degrees == 0) return;
    putByte(kRotateAbout);
    putFloat(degrees);
    putFloat(px);
    putFloat(py);
}

void Canvas::clipRect(const RectF& rect) {
    if (tracker != nullptr) {
        const RectF m = tracker->mapRect(rect);
        RectF& c = tracker->clip;
        c = {std::max(c.left, m.left), std::max(c.top, m.top), std::min(c.right, m.right),
             std::min(c.bottom, m.bottom)};
    }
    putByte(kClipRect);
    writeRect(rect);
}

void Canvas::drawRect(const RectF& rect, const Paint& paint) {
    putByte(kDrawRect);
    writeRect(rect);
    writePaint(paint);
}

void Canvas::drawRoundRect(const RectF& rect, float rx, float ry, const Paint& paint) {
    putByte(kDrawRoundRect);
    writeRect(rect);
    putFloat(rx);
    putFloat(ry);
    writePaint(paint);
}

void Canvas::drawCircle(float cx, float cy, float radius, const Paint& paint) {
    putByte(kDrawCircle);
    putFloat(cx);
    putFloat(cy);
    putFloat(radius);
    writePaint(paint);
}

void Canvas::drawOval(const RectF& rect, const Paint& paint) {
    putByte(kDrawOval);
    writeRect(rect);
    writePaint(paint);
}

void Canvas::drawLine(float x0, float y0, float x1, float y1, const Paint& paint) {
    putByte(kDrawLine);
    putFloat(x0);
    putFloat(y0);
    putFloat(x1);
    putFloat(y1);
    writePaint(paint);
}

void Canvas::drawText(std::string_view text, float x, float y, const Paint& paint) {
    if (density > 0 && !paint.scaledForDensity) {
        Paint scaled = paint;
        scaled.textSize *= density;
        scaled.scaledForDensity = true;
        if (measurer != nullptr) {
            const FontMetrics m0 = measurer->fontMetrics(paint);
            const FontMetrics m1 = measurer->fontMetrics(scaled);
            y += (m0.ascent + m0.descent - m1.ascent - m1.descent) * 0.5f;
        }
        putByte(kDrawText);
        putString(text);
        putFloat(x);
        putFloat(y);
        writePaint(scaled);
        return;
    }
    putByte(kDrawText);
    putString(text);
    putFloat(x);
    putFloat(y);
    writePaint(paint);
}

void Canvas::drawBitmap(const Bitmap& bitmap, const RectF* source, const RectF& destination, const Paint* paint) {
    putByte(kDrawBitmapRect);
    putInt(static_cast<std::uint32_t>(bitmap.handle));
    putByte(source != nullptr ? 1 : 0);
    if (source != nullptr) writeRect(*source);
    writeRect(destination);
    putByte(paint != nullptr ? 1 : 0);
    if (paint != nullptr) writePaint(*paint);
}

void Canvas::drawColor(std::uint32_t color, std::uint8_t porterDuff) {
    putByte(kDrawColor);
    putInt(color);
    putByte(porterDuff);
}

void Canvas::drawArc(const RectF& oval, float startAngle, float sweepAngle, bool useCenter, const Paint& paint) {
    putByte(kDrawArc);
    writeRect(oval);
    putFloat(startAngle);
    putFloat(sweepAngle);
    putByte(useCenter ? 1 : 0);
    writePaint(paint);
}

float Canvas::drawRunningFrame(Paint& paint, const RectF& rect, double t) {
    const float entryWidth = paint.strokeWidth;
    paint.shader.reset();
    const float w = std::max((rect.right - rect.left) * 0.06f, 1.5f);
    paint.strokeWidth = w;
    paint.style = kStroke;
    paint.color = 0xFF9B30FF;
    const float l = rect.left + w / 2, t0 = rect.top + w / 2, r = rect.right - w / 2, b = rect.bottom - w / 2;
    drawRect({l, t0, r, b}, paint);

    paint.strokeWidth = std::max(w * 0.45f, 1.0f);
    const auto pulse = static_cast<std::uint32_t>(120 + std::trunc(100 * (std::sin(6 * t) * 0.5 + 0.5)));
    paint.color = (pulse << 24) | (224u << 16) | (176u << 8) | 255u;
    drawRect({l, t0, r, b}, paint);

    paint.style = kFill;
    const double W = r - l, H = b - t0, P = 2 * (W + H);
    const double phase = t * P * 0.6;
    for (int i = 0; i < 2; ++i) {
        const double base = std::fmod(phase + i * P * 0.5, P);
        for (int j = 0; j < 4; ++j) {
            const double d = std::fmod(base - j * w * 1.2 + P, P);
            double x, y;
            if (d < W) {
                x = l + d;
                y = t0;
            } else if (d < W + H) {
                x = r;
                y = t0 + d - W;
            } else if (d < 2 * W + H) {
                x = r - (d - W - H);
                y = b;
            } else {
                x = l;
                y = b - (d - 2 * W - H);
            }
            paint.color = j == 0 ? 0xE6FFFFFFu
                                 : (static_cast<std::uint32_t>(230 - 55 * j) << 24) | (217u << 16) | (160u << 8) | 255u;
            drawCircle(static_cast<float>(x), static_cast<float>(y), (1.1f - 0.2f * static_cast<float>(j)) * w, paint);
        }
    }
    paint.strokeWidth = entryWidth;
    paint.style = kFill;
    return entryWidth;
}

}  // namespace qv::ui
