#pragma once

namespace qv::ui {

// A rectangle handed to drawing code: edges, not origin and size.
struct RectF {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;

    constexpr RectF() = default;
    constexpr RectF(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}

    constexpr float width() const { return right - left; }
    constexpr float height() const { return bottom - top; }
    constexpr bool operator==(const RectF&) const = default;
};

}  // namespace qv::ui
