// The shell as the login side's scene-bridge port.
//
// `copy` queues a request; the frame routine answers the queued requests
// from the frame it has just drawn (`finishCopies`, before the UI for the 3D
// scene alone, after it for the finished frame); every answer reaches the
// caller through the UI task queue, never from inside the frame. `show` puts
// a copy on the bridge surface as the held screen, `hide` takes it away, and
// each time the held screen has been drawn the bridge surface's `onDrawn`
// hands the scene bridge's pending ready continuation to the task queue.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bridge/scene/scene_bridge.h"
#include "core/diag/clock.h"
#include "core/diag/log.h"
#include "platform/pc/tasks/task_queue.h"
#include "shell/pcshell/pc_shell.h"
#include "shell/pcshell/ui_compositor.h"
#include "ui/login/login_ui.h"
#include "ui/toolkit/cairo/cairo_platform.h"

namespace pcshell {
namespace {

constexpr std::int32_t kMaxCopyWidth = 1920;

bool sceneScreen(std::int32_t screen) { return screen == 1 || screen == 3; }

void answer(const qv::ui::SceneBridgePort::CopyDone& done, qv::ui::SceneBridgePort::Result result,
            qv::ui::SceneBridgePort::Payload payload) {
    if (!done) {
        qv::core::reportEmptyCallback("SceneBridgePort.copy.done");
        return;
    }
    done(result, std::move(payload));
}

}  // namespace

void PcShell::copy(std::int32_t screen, bool hold, CopyDone done) {
    if (sceneScreen(screen)) {
        const SceneHostSlot& slot = sceneHosts_.slots[screen == 1 ? 0 : 1];
        if (slot.introView == nullptr && slot.throneView == nullptr) {
            pc::debugLog("köprü: kopya " + std::to_string(screen) + " FAIL (sahne yok)");
            answer(done, Result::NoScene, nullptr);
            return;
        }
    }
    pendingCopies_.push_back({sceneScreen(screen), hold, std::move(done)});
    redrawRequested = true;
}

void PcShell::finishCopies(bool afterUi, std::int32_t width, std::int32_t height) {
    std::vector<std::uint8_t> frame;
    bool read = false;
    for (std::size_t i = 0; i < pendingCopies_.size();) {
        const PendingCopy& request = pendingCopies_[i];
        const bool matches = request.sceneScreen ? request.hold == afterUi : afterUi;
        if (!matches) {
            ++i;
            continue;
        }
        CopyDone done = std::move(pendingCopies_[i].done);
        pendingCopies_.erase(pendingCopies_.begin() + static_cast<std::ptrdiff_t>(i));
        if (!read) {
            frame = readWindowPixels(width, height);
            read = true;
        }
        Payload payload;
        if (!frame.empty() && platform_) {
            const std::int32_t targetWidth = std::min(width, kMaxCopyWidth);
            const auto targetHeight = static_cast<std::int32_t>(
                std::max<long long>(std::llround(static_cast<double>(targetWidth) * height / width), 1));
            const std::vector<std::uint8_t> scaled = scaleRgba(frame, width, height, targetWidth, targetHeight);
            if (!scaled.empty()) {
                try {
                    const qv::ui::Bitmap bitmap =
                        platform_->createBitmapFromRgba(targetWidth, targetHeight, scaled.data(), scaled.size(), false);
                    qv::render::CairoPlatform* owner = platform_.get();
                    payload = std::shared_ptr<BridgeBitmap>(new BridgeBitmap{bitmap.handle, bitmap.width, bitmap.height},
                                                            [owner](BridgeBitmap* record) {
                                                                qv::ui::Bitmap released{record->handle, record->width,
                                                                                        record->height};
                                                                owner->release(released);
                                                                delete record;
                                                            });
                } catch (const std::exception& error) {
                    pc::debugLog(std::string("köprü: kopya bitmap yapılamadı: ") + error.what());
                }
            }
        }
        uiThreadRegistry().post(
            [done = std::move(done), payload = std::move(payload)] {
                answer(done, payload ? Result::Copied : Result::NotReady, payload);
            },
            0);
    }
}

void PcShell::show(Payload payload) {
    heldBridgePayload_ = std::move(payload);
    const auto record = std::static_pointer_cast<BridgeBitmap>(heldBridgePayload_);
    bridgeSurface_.bitmap = record ? record->handle : 0;
    bridgeSurface_.bitmapWidth = record ? record->width : 0;
    bridgeSurface_.bitmapHeight = record ? record->height : 0;
    std::int32_t width = viewport_.width;
    std::int32_t height = viewport_.height;
    if (width <= 0 || height <= 0) glSurface_.size(width, height);
    bridgeSurface_.x = 0;
    bridgeSurface_.y = 0;
    bridgeSurface_.width = std::max(width, 1);
    bridgeSurface_.height = std::max(height, 1);
    bridgeSurface_.visible = true;
    bridgeSurface_.dirty = true;
    redrawRequested = true;
    pc::debugLog("köprü: göster");
}

void PcShell::hide() {
    if (bridgeSurface_.visible) pc::debugLog("köprü: gizle");
    bridgeSurface_.hide();
    bridgeSurface_.bitmap = 0;
    bridgeSurface_.bitmapWidth = 0;
    bridgeSurface_.bitmapHeight = 0;
    heldBridgePayload_.reset();
    redrawRequested = true;
}

bool PcShell::isShown() { return bridgeSurface_.visible; }

void PcShell::requestFrame() {
    bridgeSurface_.dirty = true;
    redrawRequested = true;
}

std::int64_t PcShell::nowMs() { return static_cast<std::int64_t>(pc::nowMs()); }

std::int32_t PcShell::postDelayed(std::function<void()> task, std::int32_t delayMs) {
    const std::int32_t id = uiThreadRegistry().post(
        [alive = loginAlive_, task = std::move(task)] {
            if (!alive->load()) return;
            if (!task) {
                qv::core::reportEmptyCallback("SceneBridgePort.postDelayed.task");
                return;
            }
            task();
        },
        delayMs);
    postedBridgeTasks_.insert(id);
    return id;
}

void PcShell::cancelAll() {
    for (const std::int32_t id : postedBridgeTasks_) uiThreadRegistry().cancel(id);
    postedBridgeTasks_.clear();
    pendingCopies_.clear();
}

void PcShell::wireBridgeSurface() {
    bridgeSurface_.onDrawn = [this, alive = loginAlive_] {
        uiThreadRegistry().post(
            [this, alive] {
                if (!alive->load() || !loginUi_ || !bridgeSurface_.visible) return;
                qv::ui::SceneBridge& bridge = loginUi_->sceneBridge;
                if (!bridge.pendingReady) return;
                std::function<void()> ready = std::exchange(bridge.pendingReady, nullptr);
                if (bridge.port != nullptr) bridge.port->postDelayed(bridge.life.guard(std::move(ready)), 0);
            },
            0);
    };
}

}  // namespace pcshell
