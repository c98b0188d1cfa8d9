#pragma once

#include <cstdint>

namespace qv::ui {

// The window as the platform reports it: size and safe-area insets in
// pixels, and the UI scale it asks for.
struct Viewport {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t insetLeft = 0;
    std::int32_t insetTop = 0;
    std::int32_t insetRight = 0;
    std::int32_t insetBottom = 0;
    float scale = 0;

    // The viewport's scale when it is usable, else `fallback` when that is,
    // else 1.
    float scaleOr(float fallback) const;
};

// The usable area inside the insets (never smaller than 1 x 1) and the scale
// that fits the 1024 x 576 design space into it.
struct ViewportLayout {
    explicit ViewportLayout(const Viewport& viewport);

    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 1;
    std::int32_t height = 1;
    float scale = 1.0f;
};

inline constexpr float kDesignWidth = 1024.0f;
inline constexpr float kDesignHeight = 576.0f;

}  // namespace qv::ui
