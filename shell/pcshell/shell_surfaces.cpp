#include "shell/pcshell/shell_surfaces.h"

#include <utility>

namespace pcshell {

ToastSurface::ToastSurface(qv::ui::Platform* drawingPlatform) : platform(drawingPlatform) { visible = false; }

void ToastSurface::onDraw(qv::ui::Canvas& /*canvas*/) {}

void BridgeSurface::onDraw(qv::ui::Canvas& /*canvas*/) {}

FieldSurface::FieldSurface(qv::ui::Platform* drawingPlatform, std::string key)
    : platform(drawingPlatform), fieldKey(std::move(key)) {}

void FieldSurface::onDraw(qv::ui::Canvas& /*canvas*/) {}

void FieldSurface::input(std::uint32_t codePoint) {
    text.push_back(static_cast<char32_t>(codePoint));
    dirty = true;
}

bool FieldSurface::key(std::int32_t /*virtualKey*/, bool /*ctrl*/, bool /*shift*/) { return false; }

qv::ui::RectF FieldSurface::caretRect() {
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + width), static_cast<float>(y + height)};
}

void FieldSurface::setFocused(bool value) {
    focused = value;
    dirty = true;
}

}  // namespace pcshell
