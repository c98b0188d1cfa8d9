// Entering and leaving the world, and the world shell's platform bundle.
//
// enterWorld (UI thread, from the task that startWorld posts or from the demo
// world) makes, in this order: the game alive flag, the game background work,
// the game UI environment, the game UI controller with its world shell, the
// native world and the world executor. leaveWorld ends them in the reverse
// order: the game work awaited, the game flag cleared, the controller (and
// with it the world shell and its executor) destroyed, then the native world.
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "bridge/world/native_world.h"
#include "core/diag/clock.h"
#include "core/diag/log.h"
#include "core/files/files.h"
#include "platform/pc/crash/crash_watch.h"
#include "platform/pc/process/process.h"
#include "platform/pc/tasks/task_queue.h"
#include "platform/pc/window/main_window.h"
#include "shell/pcshell/pc_shell.h"
#include "shell/pcshell/surface_host.h"
#include "shell/work/demo_executor.h"
#include "shell/work/thread_executor.h"
#include "ui/gameui/game_ui.h"
#include "ui/login/loading_screen.h"
#include "ui/login/login_ui.h"
#include "ui/toolkit/confirm_request.h"
#include "ui/world/world_shell.h"
#include "core/snapshot/snapshot.h"
#include "protocol/login/account_grant.h"
#include "world/session/session_transfer.h"

namespace pcshell {
namespace {

constexpr std::int32_t kWorldEntryStage = 10;
constexpr std::int32_t kGameWorkWaitMs = 1500;
constexpr std::int32_t kGraphicsDebugDelayMs = 10000;
constexpr std::int32_t kClientVersion = 475;
constexpr const char* kTag = "RiveDARozeviz";

}  // namespace

void PcShell::enterWorld(bool fakeSession) {
    if (worldState_ == 1) return;
    heldMovementKeys_ = 0;
    keyLatch_ = 0;
    pc::crash_watch::setStage(kWorldEntryStage);

    std::shared_ptr<qv::core::SessionTransfer> transfer;
    {
        qv::ui::ActiveSessionSlot& slot = qv::ui::activeSessionSlot();
        std::lock_guard<std::mutex> hold(slot.mutex);
        transfer = slot.transfer;
    }
    setWindowTitle(transfer && transfer->snapshot ? transfer->snapshot->name : std::string());

    std::unique_ptr<qv::ui::LoadingScreen> loading;
    std::shared_ptr<qv::ui::LoadingEntry> entry;
    if (!fakeSession && transfer && loginUi_) loading = loginUi_->takeLoadingScreen(entry);
    pc::debugLog(std::string("dünya açılıyor") + (fakeSession ? " (sahte oturum)" : ""));
    const double t0 = pc::nowMs();

    // The selection walk: the character keeps walking on the selection scene
    // while the world loads behind it.
    if (loading && entry && entry->mode == 1 && entry->walkRequest && loginUi_ && loginUi_->throneView) {
        walkView_ = std::move(loginUi_->throneView);
        walkState_ = entry;
        walkState_->walkActive = true;
        walkStart_ = t0;
    }
    if (loginUi_) loginUi_->onStop();
    updateIme(nullptr);
    fakeSession_ = fakeSession;
    leaving_ = false;
    windowMinimised_ = false;

    // The old flag and work are only let go: callbacks that hold them keep them.
    gameAlive_ = std::make_shared<std::atomic<bool>>(true);
    gameWork_ = std::make_shared<BackgroundWork>();
    gameEnv_ = makeEnv(gameAlive_, gameWork_);
    worldState_ = 1;

    auto controller = std::make_unique<qv::ui::GameUi>(static_cast<qv::ui::GameUiPlatform&>(*this), std::move(loading));
    std::swap(gameUi_, controller);
    controller.reset();  // the previous controller goes after the new one is in place
    gameUi_->focusChat = [this, alive = gameAlive_] {
        if (!alive->load() || !gameUi_ || worldState_ != 1) return;
        updateIme(&chatLine_);
        pc::debugLog("sohbet satırı odakta");
        redrawRequested = true;
    };
    qv::ui::WorldShell& worldShell = *gameUi_->worldShell;
    if (walkView_) worldShell.holdWorldUi(true);
    worldShell.attachSession();

    qv::native::setPhysicalMemory(pc::memoryStatus());
    nativeWorld_.reset(
        qv::native::createWorld(pc::mainWindow(), assets_.get(), (dataRoot_ + "/files").c_str(), assetManager_));
    if (walkView_) qv::native::holdWorldInit(nativeWorld_.get(), true);

    if (!worldShell.platform.makeExecutor) throw std::bad_function_call();
    worldShell.setExecutor(std::shared_ptr<qv::ui::WorldExecutor>(worldShell.platform.makeExecutor()));
    worldShell.onCreate();
    gameUi_->onResume();

    worldViewInBackground_ = false;
    if (worldState_ == 1 && gameUi_ && (windowMinimised_ || backgrounded)) {
        worldViewInBackground_ = true;
        worldShell.setBackground(true);
        qv::native::setWorldShown(nativeWorld_.get(), 0);
        redrawRequested = true;
    }
    const auto setupMs = static_cast<std::int32_t>(pc::nowMs() - t0);
    pc::debugLog("dünya kurulumu " + std::to_string(setupMs) + " ms" +
                 (walkView_ ? " (seçim yürüyüşü arkasında yükleniyor)" : ""));
    frameDeadline_ = 0;
    redrawRequested = true;

    auto window = std::make_shared<GraphicsDebugWindow>();
    uiThreadRegistry().post(
        [this, alive = gameAlive_, window] {
            if (alive->load()) graphicsDebugTick(window);
        },
        kGraphicsDebugDelayMs);
}

void PcShell::leaveWorld(bool withReason, const char* reason) {
    if (worldState_ != 1) return;
    heldMovementKeys_ = 0;
    keyLatch_ = 0;
    endSelectionWalk();
    leaving_ = true;
    pc::debugLog(std::string("dünyadan çıkılıyor") + (reason != nullptr ? std::string(": ") + reason : ""));
    releaseHeldInput(false);
    if (gameUi_) gameUi_->onPause();
    if (nativeWorld_) {
        qv::native::postAppCommand(nativeWorld_.get(), 13);
        qv::native::postAppCommand(nativeWorld_.get(), 7);
    }
    const std::set<std::int32_t> openInWorld = worldDialogs;
    dropDialogsSilently(openInWorld);
    worldDialogs.clear();
    for (auto& [host, entry] : embeddedFields) {
        if (!entry.field) continue;
        entry.field->visible = false;
        retiredFields_.push_back(std::move(entry.field));
    }
    embeddedFields.clear();
    if (gameUi_) {
        gameUi_->worldShell->onDestroy();
        gameWork_->await(kGameWorkWaitMs);
    }
    gameAlive_->store(false);
    if (gameHost_) gameHost_->forget();
    hoverTipBound_ = false;
    std::unique_ptr<qv::ui::GameUi> controller = std::move(gameUi_);
    controller.reset();
    resetSceneImages();
    nativeWorld_.reset();  // destroys the native world
    pc::keepDisplayAwake(false);
    if (focusedTarget != nullptr) updateIme(nullptr);
    worldState_ = 0;
    setWindowTitle(std::string());
    windowMinimised_ = false;
    worldViewInBackground_ = false;
    redrawRequested = true;
    if (!running_ || !loginUi_) return;
    std::function<void()> follow = std::exchange(afterLeave_, nullptr);
    loginUi_->onStart();
    if (follow) {
        follow();
    } else {
        loginUi_->showSessionClosed(withReason, withReason && reason != nullptr ? reason : std::string());
    }
}

void PcShell::confirmLeaveWorld() {
    if (worldState_ != 1 || leaving_) return;
    qv::ui::ConfirmRequest request;
    request.title = "Oyundan çık";
    request.message = "Return to character selection?";
    request.cancelLabel = "Vazgeç";
    request.confirmLabel = "Çık";
    request.onConfirm = [this, alive = gameAlive_] {
        if (!alive->load()) return;
        // Left from a task of its own: the dialog is still answering.
        uiThreadRegistry().post(
            [this, alive] {
                if (alive->load()) leaveWorld(false, nullptr);
            },
            0);
    };
    confirm(std::move(request));
}

void PcShell::endSelectionWalk() {
    if (!walkView_) return;
    if (walkState_) walkState_->walkActive = false;
    walkState_.reset();
    if (nativeWorld_) qv::native::holdWorldInit(nativeWorld_.get(), false);
    if (gameUi_ && gameUi_->worldShell) gameUi_->worldShell->holdWorldUi(false);
    pc::debugLog("seçim yürüyüşü bitti: dünya " + std::to_string(static_cast<std::int64_t>(pc::nowMs() - walkStart_)) +
                 " ms arkada yüklendi");
    walkView_.reset();
}

void PcShell::releaseDemoThrone() { heldSelectionScene_.reset(); }

void PcShell::graphicsDebugTick(const std::shared_ptr<GraphicsDebugWindow>& /*window*/) {
    qv::core::reportEmptyCallback("PcShell.graphicsDebugTick");
}

void PcShell::resetSceneImages() {
    resetImageHolder(sceneImages_.look);
    resetImageHolder(sceneImages_.previewB);
    resetImageHolder(sceneImages_.previewA);
    resetImageHolder(sceneImages_.scene);
    for (SceneImageHolder& slot : sceneImages_.previewSlots) slot.image.reset();
}

qv::ui::WorldShellPlatform PcShell::shell() {
    qv::ui::WorldShellPlatform bundle;
    const bool demo = fakeSession_;
    bundle.makeExecutor = [demo]() -> std::unique_ptr<qv::ui::WorldExecutor> {
        if (demo) return std::make_unique<world::DemoExecutor>();
        return std::make_unique<world::ThreadExecutor>();
    };
    bundle.keepAwake = [] { pc::keepDisplayAwake(true); };
    bundle.nowMs = [] { return static_cast<std::int64_t>(pc::nowMs()); };
    bundle.timerMs = [] { return static_cast<std::int64_t>(pc::nowMs()); };
    bundle.appVersion = [] { return kClientVersion; };
    bundle.writeHealthReport = [root = dataRoot_](const std::string& text) {
        writeFileAtomic(root + "/files/last-session-health.txt", text);
    };
    bundle.log = [](const std::string& text) { pc::debugLog(std::string(kTag) + ": " + text); };
    bundle.logWarning = [](const std::string& text) { pc::debugLog(std::string(kTag) + " (uyarı): " + text); };
    // The world of this entry: a report that comes after it was left is dropped.
    bundle.sessionClosed = [this, alive = gameAlive_](const std::string& reason) {
        uiThreadRegistry().post(
            [this, alive, reason] {
                if (!alive->load()) return;
                static constexpr char kGone[] = "Disconnected \xC2\xB7 ";  // 16 bytes
                if (reason.size() >= sizeof kGone - 1 && reason.compare(0, sizeof kGone - 1, kGone) == 0) {
                    pc::debugLog("bağlantı kapandı, istemci güvenli kapanıyor: " + reason);
                    requestLoopEnd();
                    return;
                }
                leaveWorld(true, reason.c_str());
            },
            0);
    };
    bundle.deviceId = [this, alive = loginAlive_] { return alive->load() ? deviceId() : std::string(); };
    // Member 10 ("pause" on the PC): the loop only waits from now on.
    bundle.markLeaving = [this, alive = loginAlive_] {
        if (alive->load()) quitRequested_.store(true);
    };
    // Member 11 ("exit" on the PC): pause, then end the main loop from the queue.
    bundle.endWorldView = [this, alive = loginAlive_] {
        if (!alive->load()) return;
        quitRequested_.store(true);
        uiThreadRegistry().post(
            [this, alive] {
                if (alive->load()) running_ = false;
            },
            0);
    };
    // Member 12: back to the login screen with a fresh account grant, once the
    // world has been left; a grant that outlives the shell is wiped.
    bundle.relogin = [this, alive = loginAlive_](std::shared_ptr<qv::core::net::AccountGrant> grant,
                                                 const std::string& server, std::int32_t value,
                                                 const std::string& textA, const std::string& textB) {
        uiThreadRegistry().post(
            [this, alive, grant, server, value, textA, textB] {
                if (!alive->load()) {
                    if (grant) grant->wipe();
                    return;
                }
                afterLeave_ = [this, grant, server, value, textA, textB] {
                    if (loginUi_ && loginUi_->screen) {
                        loginUi_->screen->onCharacterSelect(grant, server, value, textA, textB);
                    } else if (grant) {
                        grant->wipe();  // no login screen to return to
                    }
                };
                leaveWorld(true, nullptr);
            },
            0);
    };
    bundle.confirmLeave = [this, alive = loginAlive_] {
        uiThreadRegistry().post(
            [this, alive] {
                if (alive->load()) confirmLeaveWorld();
            },
            0);
    };
    bundle.leaving = [this, alive = loginAlive_] { return !alive->load() || leaving_.load(); };
    if (std::getenv("MOBILEQV_TRACE") != nullptr) {
        bundle.trace = [](const std::string& text) { pc::debugLog("iz: " + text); };
    }
    return bundle;
}

}  // namespace pcshell
