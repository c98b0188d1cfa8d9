#pragma once

#include <cstdint>

#include "ui/toolkit/surface.h"
#include "ui/toolkit/viewport.h"

namespace qv::ui {

// The base of the message-style notices (connecting, first-launch graphics
// optimisation, reconnecting), drawn in a 327 x 156 design space. The drawing
// and the texts come with the notices.
class MessageNoticeSurface : public Surface {
public:
    void onDraw(Canvas& canvas) override;
    // Raises the progress: 100 for anything above it, else the larger of the
    // value and the current one; a change marks the notice for redrawing.
    void setProgress(std::int32_t percent);
    std::int32_t progress() const { return progress_; }
    // Places, sizes and shows the notice for the window: centred, its scale
    // the smaller of height / 540 and width / 1024.
    void layoutForViewport(const Viewport& viewport);

    float noticeScale = 1.0f;

private:
    std::int32_t progress_ = 0;
};

// Shown over the game's start cover while the launcher hands over.
class ConnectionNotice final : public MessageNoticeSurface {};

// Shown while the launcher measures the graphics back ends.
class GraphicsOptimizationNotice final : public MessageNoticeSurface {};

}  // namespace qv::ui
