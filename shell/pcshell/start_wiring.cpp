// What the shell's start wires for the frame: the two draw list replayers,
// the toast, the two surface hosts with their sources and handlers, the
// bridge surface's ready hand-over and the scene hosts' log; and the saved
// display settings the settings windows ask for.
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

void PcShell::displaySettings(std::int32_t& mode, std::int32_t& width, std::int32_t& height) {
    mode = savedDisplayMode();
    width = preferences_ ? preferences_->intOr("pc-display", "width", 0) : 0;
    height = preferences_ ? preferences_->intOr("pc-display", "height", 0) : 0;
}

}  // namespace pcshell
