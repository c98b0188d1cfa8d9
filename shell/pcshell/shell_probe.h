#pragma once

// Test support of the shell's tests (never built into the program): the
// shell's private state as the tests see it.
#include <memory>
#include <vector>
#include <string>
#include <utility>

#include "shell/pcshell/pc_shell.h"
#include "shell/pcshell/shell_surfaces.h"
#include "shell/pcshell/surface_host.h"
#include "ui/login/login_ui.h"

namespace pcshell {

// Shows a test surface at a rectangle.
inline void showAt(qv::ui::Surface& surface, int x, int y, int width, int height) {
    surface.visible = true;
    surface.x = x;
    surface.y = y;
    surface.width = width;
    surface.height = height;
}

struct PcShellProbe {
    // What `start` makes first and the shutdown looks for.
    static void giveLoginUi(PcShell& shell) { shell.loginUi_ = std::make_unique<qv::ui::LoginUi>(); }
    static void setDataRoot(PcShell& shell, std::string root) { shell.dataRoot_ = std::move(root); }
    static void setRunning(PcShell& shell, bool running) { shell.running_ = running; }
    static void enterWorld(PcShell& shell, bool fake) { shell.enterWorld(fake); }
    static void leaveWorld(PcShell& shell, const char* reason) { shell.leaveWorld(reason != nullptr, reason); }
    static qv::native::NativeApp* nativeWorld(PcShell& shell) { return shell.nativeWorld_.get(); }
    static qv::ui::GameUi* gameUi(PcShell& shell) { return shell.gameUi_.get(); }
    static qv::ui::LoginUi* loginUi(PcShell& shell) { return shell.loginUi_.get(); }
    static int worldState(const PcShell& shell) { return shell.worldState_; }
    static bool patchEnabled(const PcShell& shell) { return shell.patchEnabled_; }
    static bool redrawRequested(const PcShell& shell) { return shell.redrawRequested; }
    static int swapInterval(const PcShell& shell) { return shell.swapInterval_; }
    static int nextDialogId(const PcShell& shell) { return shell.nextDialogId; }
    static bool running(const PcShell& shell) { return shell.running_; }
    static const qv::core::AliveFlag& gameAlive(const PcShell& shell) { return shell.gameAlive_; }
    static const std::shared_ptr<BackgroundWork>& gameWork(const PcShell& shell) { return shell.gameWork_; }
    static const qv::ui::UiEnv& gameEnv(const PcShell& shell) { return shell.gameEnv_; }
    static void setUiScale(PcShell& shell, float scale) { shell.uiScale = scale; }

    // The drawing side that the start makes: the window's GL surface (the
    // window must exist), the drawing platform on the test fonts, the
    // replayers, toast and surface hosts, a login UI, running.
    static bool startDrawing(PcShell& shell, std::string& error);
    static SurfaceHost* loginHost(PcShell& shell) { return shell.loginHost_.get(); }
    static SurfaceHost* gameHost(PcShell& shell) { return shell.gameHost_.get(); }
    static ToastSurface* toast(PcShell& shell) { return shell.toast_.get(); }
    static BridgeSurface& bridgeSurface(PcShell& shell) { return shell.bridgeSurface_; }
    static qv::render::CairoPlatform* platform(PcShell& shell) { return shell.platform_.get(); }
    static std::size_t pendingCopies(const PcShell& shell) { return shell.pendingCopies_.size(); }
    static void setRedrawRequested(PcShell& shell, bool value) { shell.redrawRequested = value; }
    static void setForcedFrames(PcShell& shell, int frames) { shell.forcedFrames_ = frames; }
    static void setStrategy(PcShell& shell, std::string strategy) { shell.strategy_ = std::move(strategy); }
    static std::int64_t framesPresented(const PcShell& shell) { return shell.framesPresented_; }
    static std::vector<std::string>& screenshotQueue(PcShell& shell) { return shell.screenshotQueue; }
    static void noteResize(PcShell& shell, int width, int height) { shell.noteResize(width, height); }
    static qv::ui::Viewport& viewport(PcShell& shell) { return shell.viewport_; }
    static void releaseRetired(PcShell& shell, bool all) { shell.releaseRetiredSceneHosts(all); }
};

}  // namespace pcshell
