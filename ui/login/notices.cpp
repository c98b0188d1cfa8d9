#include "ui/login/notices.h"

namespace qv::ui {

void MessageNoticeSurface::onDraw(Canvas& /*canvas*/) {}

void MessageNoticeSurface::setProgress(std::int32_t percent) {
    const std::int32_t next = percent > 100 ? 100 : (percent > progress_ ? percent : progress_);
    if (next == progress_) return;
    progress_ = next;
    dirty = true;
}

}  // namespace qv::ui
