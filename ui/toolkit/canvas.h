#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "ui/toolkit/rect.h"

namespace qv::ui {

class Platform;
struct Bitmap;
struct HitTracker;
struct Paint;

// A path as panels build it for the draw list: fill type, verb bytes and the
// float values the verbs consume, in the draw list's path encoding.
struct PathData {
    std::uint8_t fillType = 0;
    std::vector<std::uint8_t> verbs;
    std::vector<float> values;
};

// The canvas every onDraw receives. It draws nothing: each call appends one
// draw-list command to `commands`, which the platform replays later. While a
// tracking surface draws, `tracker` follows the transforms and clips so that
// controls can register hit regions. One thread at a time (the UI thread).
class Canvas {
public:
    Canvas() = default;
    Canvas(std::int32_t width, std::int32_t height) : width(width), height(height) {}

    // Save and restore. The save calls return the depth before the call.
    std::int32_t save();
    std::int32_t saveLayerAlpha(const RectF* bounds, std::int32_t alpha);
    std::int32_t saveLayerAlpha(float left, float top, float right, float bottom, std::int32_t alpha);
    // std::logic_error "Underflow in restore - more restores than saves" at depth 1.
    void restore();
    // std::invalid_argument "Underflow in restoreToCount - more restores than saves" for count < 1.
    void restoreToCount(std::int32_t count);

    // Identity transforms are not recorded (the tracker still follows them).
    void translate(float dx, float dy);
    void scale(float sx, float sy);
    void scaleAbout(float sx, float sy, float px, float py);
    void rotateAbout(float degrees, float px, float py);
    void clipRect(const RectF& rect);

    void drawRect(const RectF& rect, const Paint& paint);
    void drawRoundRect(const RectF& rect, float rx, float ry, const Paint& paint);
    void drawCircle(float cx, float cy, float radius, const Paint& paint);
    void drawOval(const RectF& rect, const Paint& paint);
    void drawLine(float x0, float y0, float x1, float y1, const Paint& paint);
    // Scales the text size by `density` and keeps the scaled text's vertical
    // centre where the unscaled text would have had it.
    void drawText(std::string_view text, float x, float y, const Paint& paint);
    void drawBitmap(const Bitmap& bitmap, const RectF* source, const RectF& destination, const Paint* paint);
    void drawColor(std::uint32_t color, std::uint8_t porterDuff);
    void drawArc(const RectF& oval, float startAngle, float sweepAngle, bool useCenter, const Paint& paint);
    // The combat HUD's pulsing attention frame with two runners of dots. The
    // paint's stroke width and style come back as they were (style fill), its
    // shader cleared; returns the stroke width.
    float drawRunningFrame(Paint& paint, const RectF& rect, double seconds);

    // Direct writing, for commands without a recording call of their own.
    void putByte(std::uint8_t value) { commands.push_back(value); }
    void putInt(std::uint32_t value);
    void putFloat(float value);
    void writeRect(const RectF& rect);
    void writePaint(const Paint& paint);
    void writePath(const PathData& path);

    bool animated = false;
    // Factor applied to text sizes; <= 0 leaves them alone.
    float density = 0;
    Platform* measurer = nullptr;
    HitTracker* tracker = nullptr;
    std::vector<std::uint8_t> commands;
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::int32_t saveCount = 1;

private:
    void putString(std::string_view text);
    void concatToTracker(float a, float b, float c, float d, float e, float f);
};

}  // namespace qv::ui
