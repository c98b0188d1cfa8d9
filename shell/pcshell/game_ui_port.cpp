// The game UI port's own bodies: the slide-in, the display frequency, bitmap
// pixels from the panels and preview slot 3.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "bridge/world/native_world.h"
#include "bridge/world/preview_natives.h"
#include "platform/pc/tasks/task_queue.h"
#include "platform/pc/window/main_window.h"
#include "shell/pcshell/pc_shell.h"
#include "ui/toolkit/cairo/cairo_platform.h"
#include "ui/toolkit/cairo/pixels.h"

namespace pcshell {
namespace {

constexpr std::int32_t kSlideStepMs = 16;
constexpr float kFallbackRefreshRate = 60.0f;
constexpr int kRequestedSlot = 3;

// Halves away from zero, as the slide's positions are given.
std::int32_t roundAway(double value) { return static_cast<std::int32_t>(std::lround(value)); }

}  // namespace

void PcShell::slideIn(qv::ui::Surface& surface, float distance, std::int32_t durationMs) {
    const std::int32_t offset = roundAway(distance);
    if (offset == 0 || durationMs <= 0) return;
    const std::int32_t home = surface.x;
    const std::int32_t from = home + offset;
    surface.x = from;
    surface.dirty = true;
    const auto start = static_cast<std::int64_t>(uiThreadRegistry().now());

    // The step posts itself again while the slide runs; a queued post holds
    // the step, the step holds only a weak reference to itself.
    auto step = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> self = step;
    *step = [self, surfaceAlive = surface.life.flag(), shellAlive = shellAlive_, target = &surface, from, home,
             durationMs, start] {
        if (!surfaceAlive->load() || !shellAlive->load()) return;
        const double elapsed = uiThreadRegistry().now() - static_cast<double>(start);
        const double t = std::clamp(elapsed / durationMs, 0.0, 1.0);
        const double eased = 1.0 - std::pow(1.0 - t, 3.0);
        target->x = roundAway(eased * (home - from) + from);
        target->dirty = true;
        if (t >= 1.0) return;
        if (auto again = self.lock()) uiThreadRegistry().post([again] { (*again)(); }, kSlideStepMs);
    };
    (*step)();
}

float PcShell::refreshRate() {
    const std::int32_t hertz = pc::displayFrequency();
    return hertz > 1 ? static_cast<float>(hertz) : kFallbackRefreshRate;
}

void PcShell::setBitmapPixels(std::int32_t bitmap, const std::vector<std::int32_t>& argb, std::int32_t width,
                              std::int32_t height) {
    if (width <= 0 || height <= 0 || !platform_) return;
    const std::int64_t count = static_cast<std::int64_t>(width) * height;
    if (static_cast<std::int64_t>(argb.size()) < count) return;
    qv::render::TableBitmap target;
    if (!platform_->bitmaps().lookup(bitmap, target) || !target.pixels) return;
    // Rows beyond the bitmap's own size have nowhere to go.
    const std::int32_t rows = std::min(height, target.pixels->height);
    const std::int32_t columns = std::min(width, target.pixels->width);
    for (std::int32_t y = 0; y < rows; ++y) {
        std::uint32_t* row = target.pixels->row(y);
        const std::int32_t* source = argb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (std::int32_t x = 0; x < columns; ++x) row[x] = qv::render::premultiply(static_cast<std::uint32_t>(source[x]));
    }
    target.pixels->opaque = false;
    target.pixels->generation.fetch_add(1);
    redrawRequested = true;
}

qv::ui::Bitmap PcShell::requestPreviewSlot3Image(std::int32_t /*argument*/, std::int32_t width, std::int32_t height,
                                                 const qv::ui::PreviewDescription& description) {
    if (!nativeWorld_ ||
        !qv::native::requestPreviewSlot(nativeWorld_.get(), kRequestedSlot, description.values, description.flag)) {
        return {};
    }
    if (width == 0 && height == 0) {
        previews_.dropSlot(kRequestedSlot);
        return {};
    }
    if (!qv::native::previewSlotReady(nativeWorld_.get(), kRequestedSlot)) return {};
    return {kPreviewSlotBitmap - kRequestedSlot, width, height};
}

bool PcShell::previewSlot3Current() {
    return nativeWorld_ && qv::native::previewSlotReady(nativeWorld_.get(), kRequestedSlot);
}

}  // namespace pcshell
