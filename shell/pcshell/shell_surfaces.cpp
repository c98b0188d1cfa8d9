#include "shell/pcshell/shell_surfaces.h"

#include <utility>

#include "platform/pc/tasks/task_queue.h"
#include "ui/toolkit/canvas.h"
#include "ui/toolkit/paint.h"
#include "ui/toolkit/platform.h"

namespace pcshell {
namespace {

constexpr std::int32_t kToastHideMs = 2000;
constexpr std::uint32_t kToastFill = 0xE0303030;
constexpr float kToastTextSize = 14.0f;

qv::ui::Paint antiAliased(std::uint32_t colour) {
    qv::ui::Paint paint(qv::ui::draw_list::kAntiAlias);
    paint.color = colour;
    return paint;
}

}  // namespace

ToastSurface::ToastSurface(qv::ui::Platform* drawingPlatform) : platform(drawingPlatform) {
    visible = false;
    topLayer = true;
    interactive = false;
}

ToastSurface::~ToastSurface() {
    if (hideTask != 0) uiThreadRegistry().cancel(hideTask);
}

std::int32_t ToastSurface::show(const std::string& message, std::int32_t viewportWidth, std::int32_t viewportHeight,
                        float scale) {
    text = message;
    toastScale = scale;
    qv::ui::Paint paint = antiAliased(0xFFFFFFFF);
    paint.textSize = kToastTextSize * scale;
    const float measured = platform != nullptr ? platform->measureText(text, paint) : 0.0f;
    width = static_cast<std::int32_t>(measured + 32.0f * scale);
    x = (viewportWidth - width) / 2;
    height = static_cast<std::int32_t>(40.0f * scale);
    y = viewportHeight - static_cast<std::int32_t>(64.0f * scale) - height;
    visible = true;
    dirty = true;
    if (hideTask != 0) uiThreadRegistry().cancel(hideTask);
    hideTask = uiThreadRegistry().post(life.guard([this] {
                                           hideTask = 0;
                                           hide();
                                           dirty = true;
                                       }),
                                       kToastHideMs);
    return hideTask;
}

void ToastSurface::onDraw(qv::ui::Canvas& canvas) {
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    canvas.drawRoundRect({0, 0, w, h}, h / 2, h / 2, antiAliased(kToastFill));
    qv::ui::Paint paint = antiAliased(0xFFFFFFFF);
    paint.textSize = kToastTextSize * toastScale;
    paint.textAlign = qv::ui::draw_list::kAlignCenter;
    qv::ui::FontMetrics metrics;
    if (platform != nullptr) metrics = platform->fontMetrics(paint);
    canvas.drawText(text, w / 2, h / 2 - (metrics.ascent + metrics.descent) / 2, paint);
}

void BridgeSurface::onDraw(qv::ui::Canvas& canvas) {
    if (bitmap != 0) {
        qv::ui::Paint paint(0);
        paint.flags = qv::ui::draw_list::kFilterBitmap;
        paint.color = 0xFF000000;
        const qv::ui::RectF source(0, 0, static_cast<float>(bitmapWidth), static_cast<float>(bitmapHeight));
        canvas.drawBitmap({bitmap, bitmapWidth, bitmapHeight}, &source,
                          {0, 0, static_cast<float>(width), static_cast<float>(height)}, &paint);
    }
    if (onDrawn) onDrawn();
}

bool BridgeSurface::onTouchEvent(const qv::ui::TouchEvent& /*event*/) { return true; }

}  // namespace pcshell
