#include "ui/login/notices.h"

#include <algorithm>
#include <cmath>

namespace qv::ui {

void MessageNoticeSurface::onDraw(Canvas& /*canvas*/) {}

void MessageNoticeSurface::setProgress(std::int32_t percent) {
    const std::int32_t next = percent > 100 ? 100 : (percent > progress_ ? percent : progress_);
    if (next == progress_) return;
    progress_ = next;
    dirty = true;
}

}  // namespace qv::ui

namespace qv::ui {
namespace {
constexpr float kNoticeWidth = 327.0f;
constexpr float kNoticeHeight = 156.0f;
}  // namespace

void MessageNoticeSurface::layoutForViewport(const Viewport& viewport) {
    const float scale = std::min(static_cast<float>(viewport.height) / 540.0f, static_cast<float>(viewport.width) / 1024.0f);
    const auto w = static_cast<std::int32_t>(std::lround(kNoticeWidth * scale));
    const auto h = static_cast<std::int32_t>(std::lround(kNoticeHeight * scale));
    if (scale != noticeScale || w != width || h != height) dirty = true;
    noticeScale = scale;
    width = std::max(w, 1);
    height = std::max(h, 1);
    x = (viewport.width - width) / 2;
    y = (viewport.height - height) / 2;
    visible = true;
}

}  // namespace qv::ui
