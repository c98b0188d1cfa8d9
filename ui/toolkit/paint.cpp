#include "ui/toolkit/paint.h"

#include <utility>

#include "ui/toolkit/font_name.h"

namespace qv::ui {

void Paint::setFontFamily(const ResolvedFont& font) {
    fontFamily = font.family;
    bold = font.bold;
}

std::shared_ptr<Shader> linearGradient(float x0, float y0, float x1, float y1, std::uint32_t color0,
                                       std::uint32_t color1, std::uint8_t tileMode) {
    return linearGradientStops(x0, y0, x1, y1, {color0, color1}, {}, tileMode);
}

std::shared_ptr<Shader> linearGradientStops(float x0, float y0, float x1, float y1, std::vector<std::uint32_t> colors,
                                            std::vector<float> positions, std::uint8_t tileMode) {
    auto shader = std::make_shared<Shader>();
    shader->kind = draw_list::kLinearGradient;
    shader->x0 = x0;
    shader->y0 = y0;
    shader->x1 = x1;
    shader->y1 = y1;
    shader->colors = std::move(colors);
    shader->positions = std::move(positions);
    shader->tileX = tileMode;
    shader->tileY = tileMode;
    return shader;
}

}  // namespace qv::ui
