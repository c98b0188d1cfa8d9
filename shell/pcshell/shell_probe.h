#pragma once

// Test support of the shell's tests (never built into the program): the
// shell's private state as the tests see it.
#include <memory>
#include <set>
#include <vector>
#include <string>
#include <utility>

#include "prefs/pc_store/pc_preferences.h"
#include "shell/pcshell/pc_shell.h"
#include "shell/pcshell/shell_surfaces.h"
#include "shell/pcshell/surface_host.h"
#include "ui/login/login_ui.h"

namespace pcshell {

// Destroys the test's main window and drops whatever it left queued (the
// quit message of its destruction among them), so the next test starts clean.
void closeTestWindow();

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
    static void setAssetManager(PcShell& shell, std::shared_ptr<PcAssetManagerObject> manager) {
        shell.assetManager_ = std::move(manager);
    }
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

    static DialogSurface* dialog(PcShell& shell, std::int32_t id) {
        const auto found = shell.dialogs.find(id);
        return found != shell.dialogs.end() ? dynamic_cast<DialogSurface*>(found->second.get()) : nullptr;
    }
    static bool hasDialog(const PcShell& shell, std::int32_t id) { return shell.dialogs.count(id) != 0; }
    static TextTarget* focusedTarget(const PcShell& shell) { return shell.focusedTarget; }
    static TextTarget* chatLine(PcShell& shell) { return &shell.chatLine_; }
    // Every retired dialog's texts are empty (wiped).
    static bool retiredDialogTextsEmpty(const PcShell& shell) {
        for (const auto& surface : shell.retired) {
            const auto* box = dynamic_cast<const DialogSurface*>(surface.get());
            if (box != nullptr && (!box->text.empty() || !box->recipient.empty())) return false;
        }
        return true;
    }
    static void dropDialogsSilently(PcShell& shell, const std::set<std::int32_t>& ids) { shell.dropDialogsSilently(ids); }
    static FieldSurface* loginField(PcShell& shell, const std::string& key) { return shell.loginField(key); }
    static FieldSurface* embeddedField(PcShell& shell, const qv::ui::Surface* host) { return shell.embeddedField(host); }
    static std::set<std::int32_t>& heldEngineKeys(PcShell& shell) { return shell.heldEngineKeys; }
    static bool autoForward(const PcShell& shell) { return shell.autoForward; }
    static std::int32_t viewFlags(const PcShell& shell) { return shell.viewFlags; }
    static std::set<std::int32_t>& heldTurnKeys(PcShell& shell) { return shell.heldTurnKeys; }
    static bool backgrounded(const PcShell& shell) { return shell.backgrounded; }
    static std::string root(const PcShell& shell) { return shell.options_.root; }
    static void setPreferences(PcShell& shell, std::unique_ptr<PcPreferences> preferences) {
        shell.preferences_ = std::move(preferences);
    }
    static void setAssets(PcShell& shell, std::shared_ptr<const qv::core::AssetSource> assets) {
        shell.assets_ = std::move(assets);
    }
    static PcShell::OwnVitalsDrag& ownVitals(PcShell& shell) { return shell.ownVitalsDrag_; }
    static void setWindowFocused(PcShell& shell, bool focused) { shell.windowFocused_ = focused; }
    static bool lootPress(const PcShell& shell) { return shell.lootPress; }
    static std::int32_t hotbarGrab(const PcShell& shell) { return shell.hotbarGrab.kind; }
    static void setCtrl(PcShell& shell, bool held) { shell.ctrlHeld = held; }
    static void startWorld(PcShell& shell) { shell.enterWorld(true); }
    static PcShell::SceneImageHolder& previewB(PcShell& shell) { return shell.sceneImages_.previewB; }
    static PcShell::SceneImageHolder& look(PcShell& shell) { return shell.sceneImages_.look; }
};

}  // namespace pcshell
