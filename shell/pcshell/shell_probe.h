#pragma once

// Test support of the shell's tests (never built into the program): the
// shell's private state as the tests see it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>
#include <string>
#include <utility>
#include <vector>

#include "prefs/pc_store/pc_preferences.h"
#include "shell/pcshell/pc_shell.h"
#include "shell/pcshell/shell_surfaces.h"
#include "shell/pcshell/surface_host.h"
#include "ui/gameui/game_ui.h"
#include "ui/login/login_ui.h"
#include "ui/login/notices.h"
#include "ui/settings/launcher_options.h"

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
    // The login port's fields and the loop's releases.
    static std::map<std::string, std::unique_ptr<FieldSurface>>& fields(PcShell& shell) { return shell.loginFields; }
    static const std::vector<std::string>& fieldOrder(const PcShell& shell) { return shell.loginFieldOrder_; }
    static std::size_t retiredFields(const PcShell& shell) { return shell.retiredFields_.size(); }
    static TextTarget* focused(const PcShell& shell) { return shell.focusedTarget; }
    static void endTurn(PcShell& shell) { shell.endOfTurnReleases(); }
    static std::size_t deferredReleases(const PcShell& shell) { return shell.deferredReleases_.size(); }
    static std::size_t retiredScenes(const PcShell& shell) { return shell.sceneHosts_.retired.size(); }
    static void setSceneLog(PcShell& shell, std::function<void(const std::string&)> log) {
        shell.sceneHosts_.log = std::move(log);
    }
    static void givePreferences(PcShell& shell, const std::string& folder) {
        shell.preferences_ = std::make_unique<PcPreferences>(folder);
    }
    static PcPreferences& preferences(PcShell& shell) { return *shell.preferences_; }
    static const std::shared_ptr<std::vector<std::string>>& scriptCommands(const PcShell& shell) {
        return shell.scriptCommands_;
    }

    // The login side's surface list and its members.
    static std::vector<qv::ui::Surface*> loginSurfaces(PcShell& shell) { return shell.loginSurfaces(); }
    static void giveToast(PcShell& shell) { shell.toast_ = std::make_unique<ToastSurface>(nullptr); }
    static void giveMessageNotice(PcShell& shell) {
        shell.messageNotice_ = std::make_unique<qv::ui::GraphicsOptimizationNotice>();
    }
    static qv::ui::Surface* messageNotice(PcShell& shell) { return shell.messageNotice_.get(); }
    static void giveDialog(PcShell& shell, std::int32_t id) {
        shell.dialogs[id] = std::make_unique<qv::ui::LauncherOptions>();
    }
    static qv::ui::Surface* anyDialog(PcShell& shell, std::int32_t id) { return shell.dialogs.at(id).get(); }
    static void holdSelectionScene(PcShell& shell, std::unique_ptr<qv::ui::ThroneView> view) {
        shell.heldSelectionScene_ = std::move(view);
    }
    static void setWorldState(PcShell& shell, int state) { shell.worldState_ = state; }
    static void setViewport(PcShell& shell, int width, int height) {
        shell.viewport_.width = width;
        shell.viewport_.height = height;
    }
    static qv::ui::Surface* startCover(PcShell& shell) { return shell.startCover_.get(); }
    static qv::ui::Surface* connectionNotice(PcShell& shell) { return shell.connectionNotice_.get(); }
    static qv::ui::LauncherOptions* launcherOptions(PcShell& shell) { return shell.launcherOptions_.get(); }
    static std::int64_t loopTurns(const PcShell& shell) { return shell.loopTurns_; }
    static bool quitRequested(const PcShell& shell) { return shell.quitRequested_.load(); }
    static void endLoop(PcShell& shell) { shell.requestLoopEnd(); }
    static const std::string& previewRegistration(const PcShell& shell) { return shell.previewRegistrationPath_; }
};

}  // namespace pcshell
