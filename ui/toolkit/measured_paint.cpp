#include "ui/toolkit/measured_paint.h"

namespace qv::ui {

MeasuredPaint::MeasuredPaint(const core::AssetSource* assets, Platform* platform)
    : paint(draw_list::kAntiAlias), images(assets, platform), platform_(platform) {
    paint.color = 0xFF000000;
    paint.strokeMiter = 4.0f;
    paint.textSize = 12.0f;
}

float MeasuredPaint::measure(const std::string& text) {
    if (platform_ == nullptr) return 0.0f;
    std::string key = std::to_string(paint.textSize) + '\t' + paint.fontFamily + (paint.fakeBoldText ? "\tb\t" : "\t\t");
    key += text;
    if (const auto found = widths_.find(key); found != widths_.end()) return found->second;
    const float width = platform_->measureText(text, paint);
    widths_.emplace(std::move(key), width);
    return width;
}

}  // namespace qv::ui
