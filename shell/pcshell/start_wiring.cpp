// What the shell's start wires for the frame and the display: the two draw
// list replayers, the toast, the two surface hosts with their sources and
// handlers, the bridge surface's ready hand-over and the scene hosts' log;
// and the display mode kept in the preferences.
#include <cstdlib>
#include <string>
#include <utility>

#include "core/diag/log.h"
#include "platform/pc/tasks/task_queue.h"
#include "platform/pc/window/display_mode.h"
#include "prefs/pc_store/pc_preferences.h"
#include "prefs/store/preference_defaults.h"
#include "shell/pcshell/pc_shell.h"
#include "shell/pcshell/startup_hooks.h"
#include "ui/toolkit/cairo/cairo_platform.h"
#include "shell/pcshell/surface_host.h"
#include "ui/settings/launcher_options.h"
#include "ui/toolkit/cairo/cairo_platform.h"
#include "ui/toolkit/cairo/replayer.h"

namespace pcshell {

void PcShell::buildUiLayers() {
    if (platform_) {
        if (!gpuReplayer_) gpuReplayer_ = makeReplayer(*platform_);
        if (!rasterReplayer_) rasterReplayer_ = makeReplayer(*platform_);
        if (!toast_) toast_ = makeToast(platform_.get());
        // The reserved preview ids resolve to the imported renders.
        platform_->bitmaps().setFallback([this](std::int32_t handle, qv::render::TableBitmap& out) {
            return previews_.lookup(handle, out);
        });
    }
    sceneHosts_.log = makeSceneLog();
    wireBridgeSurface();
    const auto surfaceError = makeSurfaceErrorHandler();
    if (!loginHost_) {
        loginHost_ = makeSurfaceHost(0, [this] { return loginSurfaces(); });
        loginHost_->background = [](const qv::ui::TouchEvent&) {};
        loginHost_->outsidePress = [this, alive = loginAlive_](qv::ui::Surface* surface) {
            if (surface == nullptr || surface != launcherOptions_.get()) return;
            uiThreadRegistry().post(
                [this, alive] {
                    if (alive->load()) launcherOptions_.reset();
                },
                0);
        };
        loginHost_->surfaceError = surfaceError;
        loginHost_->enabled = true;
    }
    if (!gameHost_) {
        gameHost_ = makeSurfaceHost(1, [this] { return gameSurfaces(); });
        gameHost_->background = [this](const qv::ui::TouchEvent& event) { worldTouch(event); };
        gameHost_->surfaceError = surfaceError;
        gameHost_->enabled = true;
    }
}

void PcShell::noteResize(std::int32_t width, std::int32_t height) {
    pendingResizeWidth_ = width;
    pendingResizeHeight_ = height;
    redrawRequested = true;
}

std::int32_t PcShell::displayMode() {
    const char* test = std::getenv("MOBILEQV_TEST_FULLSCREEN");
    const bool fullscreenDefault = options_.autoScript.empty() || (test != nullptr && test[0] == '1');
    if (!preferences_) return fullscreenDefault ? 0 : 1;
    const std::int32_t mode = preferences_->intOr("pc-display", "mode", -1);
    if (mode >= 0 && mode <= 2) return mode;
    return qv::ui::prefBool(*preferences_, "pc-display", "fullscreen", fullscreenDefault) ? 0 : 1;
}

void PcShell::displaySettings(std::int32_t& mode, std::int32_t& width, std::int32_t& height) {
    mode = displayMode();
    width = preferences_ ? preferences_->intOr("pc-display", "width", 0) : 0;
    height = preferences_ ? preferences_->intOr("pc-display", "height", 0) : 0;
}

void PcShell::applyDisplay(std::int32_t mode, std::int32_t width, std::int32_t height) {
    pc::applyDisplayMode(mode, width, height);
    pc::debugLog("ekran ayarı: " + pc::displayStateJson());
}

bool PcShell::storeDisplay(std::int32_t mode, std::int32_t width, std::int32_t height) {
    if (options_.launcher || !preferences_) return false;
    preferences_->set("pc-display", "mode", mode);
    preferences_->set("pc-display", "fullscreen", mode != 1);
    preferences_->set("pc-display", "width", width);
    preferences_->set("pc-display", "height", height);
    return true;
}

void PcShell::restoreDisplay() {
    std::int32_t mode = 1;
    std::int32_t width = 0;
    std::int32_t height = 0;
    displaySettings(mode, width, height);
    if (mode == 1 && (width <= 0 || height <= 0)) return;  // a windowed start without a saved size keeps its window
    pc::applyDisplayMode(mode, width, height);
}

}  // namespace pcshell
