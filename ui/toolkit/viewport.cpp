#include "ui/toolkit/viewport.h"

#include <algorithm>
#include <cmath>

namespace qv::ui {

float Viewport::scaleOr(float fallback) const {
    if (std::isfinite(scale) && scale > 0) return scale;
    if (std::isfinite(fallback) && fallback > 0) return fallback;
    return 1.0f;
}

ViewportLayout::ViewportLayout(const Viewport& v) {
    // 64-bit sums: insets come from the platform and are not trusted to be small.
    const auto clamp = [](std::int64_t value, std::int64_t high) {
        return std::clamp<std::int64_t>(value, 0, std::max<std::int64_t>(high, 0));
    };
    left = static_cast<std::int32_t>(clamp(v.insetLeft, std::int64_t{v.width} - 1));
    top = static_cast<std::int32_t>(clamp(v.insetTop, std::int64_t{v.height} - 1));
    const std::int64_t right = clamp(v.insetRight, std::int64_t{v.width} - left - 1);
    const std::int64_t bottom = clamp(v.insetBottom, std::int64_t{v.height} - top - 1);
    width = static_cast<std::int32_t>(std::max<std::int64_t>(std::int64_t{v.width} - left - right, 1));
    height = static_cast<std::int32_t>(std::max<std::int64_t>(std::int64_t{v.height} - top - bottom, 1));
    scale = std::min(static_cast<float>(height) / kDesignHeight, static_cast<float>(width) / kDesignWidth);
}

}  // namespace qv::ui
