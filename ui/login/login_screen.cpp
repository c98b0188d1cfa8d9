#include "ui/login/login_screen.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "core/diag/log.h"
#include "protocol/login/account_grant.h"
#include "protocol/net/operation.h"
#include "ui/login/classic_launcher.h"
#include "ui/login/game_server_steps.h"
#include "ui/login/loading_screen.h"
#include "ui/login/native_layer.h"
#include "ui/login/takeover_notice.h"
#include "ui/login/view_hook.h"
#include "ui/toolkit/viewport.h"
#include "world/session/world_session.h"

namespace qv::ui {
namespace {

constexpr float kBusyAlpha = 0.5f;
constexpr const char* kLoginControls = "live/login-controls.json";

ControlArt loginControlsOf(const core::AssetSource* assets) {
    if (assets == nullptr) throw std::runtime_error("Login control assets missing");
    return ControlArt(*assets, kLoginControls);
}

bool isOneOf(std::int32_t step, std::initializer_list<std::int32_t> steps) {
    return std::find(steps.begin(), steps.end(), step) != steps.end();
}

}  // namespace

LoginScreen::LoginScreen(Platform* platform, const core::AssetSource* assets, Studio* studio, UiEnv env,
                         const Viewport* viewport, LoginHost host, core::net::LoginSettings settings)
    : platform_(platform),
      assets_(assets),
      studio_(studio),
      env_(std::move(env)),
      viewport_(viewport),
      host_(std::move(host)),
      settings_(std::move(settings)),
      measuredPaint_(assets, platform),
      loginControls_(loginControlsOf(assets)),
      alive_(std::make_shared<std::atomic<bool>>(true)) {}

LoginScreen::~LoginScreen() {
    alive_->store(false);
    if (operation) operation->cancel();
    discardGrant();
    // The surfaces go before the caches their drawing used.
    overlay.reset();
    accountLayer.reset();
    launcher.reset();
    loadingScreen.reset();
    retired_.clear();
}

void LoginScreen::setBusy(bool flag) {
    busy = flag;
    for (const auto& control : dimmedControls) {
        control->enabled = !busy;
        control->alpha = busy ? kBusyAlpha : 1.0f;
    }
    for (const std::string& id : platformFieldIds) callHost(host_.setFieldValue, "LoginHost.setFieldValue", id, !busy);
    if (step == kNation) callHost(host_.setNationEnabled, "LoginHost.setNationEnabled", !busy);
    if (launcher) {
        launcher->startEnabled = launcher->twinEnabled = !busy && launcherReady;
        launcher->refresh();
    }
    if (step == kAccount) refreshSavedPage();
    nativeLayers();
}

void LoginScreen::setStatus(const std::string& text) {
    status = text;
    if (step == kLauncher && launcher) {
        launcher->setStatus(text);
    } else if (step == kNation) {
        callHost(host_.setNationStatus, "LoginHost.setNationStatus", text);
    } else if (statusLabel) {
        statusLabel->text = text;
        nativeLayers();
    }
}

void LoginScreen::dismissOverlays() {
    if (overlay) overlay->finish(false);
    callHost(host_.releaseWorldData, "LoginHost.releaseWorldData");
    holdPending = false;
    callHost(host_.resetScene, "LoginHost.resetScene");
    if (connectingShown) {
        connectingShown = false;
        callHost(host_.hideConnecting, "LoginHost.hideConnecting");
    }
    ++operationGeneration;
    if (operation) {
        operation->cancel();
        operation.reset();
    }
    setBusy(false);
}

void LoginScreen::logEntryStage(const std::string& phase) {
    if (!env_.isPc() || entryStartMs < 0) return;
    const std::int64_t now = env_.clockMs ? env_.clockMs() : entryStartMs;
    callHost(host_.log, "LoginHost.log",
             "ENTRY_STAGE phase=" + phase + " elapsedMs=" + std::to_string(std::max<std::int64_t>(0, now - entryStartMs)));
}

void LoginScreen::discardGrant() {
    if (!grant) return;
    grant->wipe();
    grant.reset();
}

void LoginScreen::dropPendingSelect() {
    afterAccount = nullptr;
    if (pendingSelectGrant) pendingSelectGrant->wipe();
    pendingSelectGrant.reset();
}

void LoginScreen::onCharacterSelect(std::shared_ptr<core::net::AccountGrant> newGrant, std::string host,
                                    std::int32_t port, std::string sessionLabel, std::string characterName) {
    // The same grant handed over again is kept, not wiped under the new return.
    if (newGrant && newGrant == pendingSelectGrant) pendingSelectGrant.reset();
    dropPendingSelect();
    status.clear();
    if (!newGrant) return;
    pendingSelectGrant = newGrant;
    afterAccount = [this, newGrant, host = std::move(host), port, sessionLabel = std::move(sessionLabel),
                    characterName = std::move(characterName)] {
        core::login::returnToCharacters(*this, newGrant, host, static_cast<std::uint32_t>(port), sessionLabel,
                                        characterName);
    };
    if (launcher && launcher->visible) {
        launcher->dirty = true;
        // A launcher check that already finished goes on to the account form.
        if (launcherReady && !busy) launcherReadyStep(false);
    } else if (step == kAccount && accountFormShown && !busy) {
        showAccount();
    }
}

void LoginScreen::showSessionClosed(bool withReason, const char* reason) {
    continueStartup();
    if (active && step == kLauncher) probe(false);
    // Set after the restart and the check, which write the status line anew.
    setStatus(withReason && reason != nullptr && *reason != '\0' ? std::string(reason) : std::string("Session closed."));
}

void LoginScreen::retire(std::unique_ptr<Surface> surface) {
    if (!surface) return;
    surface->hide();
    retired_.push_back(std::move(surface));
    post([this] { retired_.clear(); });
}

void LoginScreen::clearStep() {
    if (nationShown) {
        nationShown = false;
        callHost(host_.closeNation, "LoginHost.closeNation");
    }
    retire(std::move(accountLayer));
    retire(std::move(launcher));
    if (loadingScreen) {
        retire(std::move(loadingScreen));
        callHost(host_.requestRedraw, "LoginHost.requestRedraw");
    }
    dimmedControls.clear();
    for (const std::string& id : platformFieldIds) callHost(host_.hideField, "LoginHost.hideField", id);
    platformFieldIds.clear();
    rememberToggle.reset();
    statusLabel.reset();
    accountField.reset();
    passwordField.reset();
    accountControls = LumoraAccountControls{};
    accountFormShown = false;
    nameFieldShown = false;
    if (isOneOf(step, {kLauncher, kAccount, kServers, kNation, kNotice})) listOnly = false;

    const bool nativeUi = callHost(host_.usesNativeUi, "LoginHost.usesNativeUi");
    if (isOneOf(step, {kCharacters, kCreation, kNation}) || (nativeUi && isOneOf(step, {kAccount, kServers, kNotice}))) {
        stopIntro();
    } else {
        ensureIntro();
    }
    if (isOneOf(step, {kLauncher, kAccount, kServers, kNation, kNotice})) stopSelectionScene();
    callHost(host_.requestRedraw, "LoginHost.requestRedraw");
}

void LoginScreen::nativeLayers() {
    if (accountLayer) accountLayer->dirty = true;
}

void LoginScreen::surfaces(std::vector<Surface*>& out) const {
    const auto add = [&out](Surface* surface) {
        if (surface != nullptr && surface->visible) out.push_back(surface);
    };
    add(launcher.get());
    add(accountLayer.get());
    add(loadingScreen.get());
    add(overlay.get());
}

void LoginScreen::start() {
    active = true;
    if (restartOnResume) {
        restartOnResume = false;
        continueStartup();
    }
    callHost(host_.setMusicActive, "LoginHost.setMusicActive", true);
    if (step == kLauncher) probe(false);
}

void LoginScreen::stop() {
    active = false;
    callHost(host_.setMusicActive, "LoginHost.setMusicActive", false);
    dismissOverlays();
    discardGrant();
    session.reset();
    if (accountFormShown) callHost(host_.setFieldText, "LoginHost.setFieldText", std::string("password"), std::string());
    restartOnResume = true;
    callHost(host_.resetScene, "LoginHost.resetScene");
    stopIntro();
    stopSelectionScene();
    dropPendingSelect();
}

void LoginScreen::back() {
    if (env_.isPc() && step == kCharacters) {
        if (active && !busy && !controlsReady) callHost(host_.throneSkipCamera, "LoginHost.throneSkipCamera");
        return;
    }
    if (overlay && overlay->visible) {
        overlay->finish(false);
        return;
    }
    if (busy) return;
    if (step == kCreation && session) {
        draft.reset();
        showCharacters();
    } else if (step == kLauncher) {
        callHost(host_.exitApplication, "LoginHost.exitApplication");
    } else {
        dismissOverlays();
        discardGrant();
        session.reset();
        pendingPlatformAction.clear();
        continueStartup();
        probe(false);
    }
}

// ---- the steps after the account form, in their least form

void LoginScreen::showLoginNotice() {
    // Without notice blocks the service has nothing to say: on to the servers.
    if (!grant || grant->notice.boxes.empty()) {
        showServers();
        return;
    }
    step = kNotice;
    clearStep();
}

void LoginScreen::showServers() {
    step = kServers;
    clearStep();
}

void LoginScreen::showCharacters() {
    step = kCharacters;
    clearStep();
}

void LoginScreen::showCreate() {
    step = kCreation;
    clearStep();
}

void LoginScreen::showNation() {
    step = kNation;
    clearStep();
}

void LoginScreen::selectSlot(int delta) {
    constexpr int kSlots = 4;
    selectedIndex = std::clamp(selectedIndex + delta, 0, kSlots - 1);
}

void LoginScreen::syncHairFields(bool write) { creationScreen.syncHairFields(write); }

void LoginScreen::resetEntryView() { entryView.reset(); }

void LoginScreen::resetSceneView() { callViewHook(sceneViewReset, "LoginScreen::resetSceneView"); }

void LoginScreen::updateCreationView() { creationScreen.updateView(); }

bool LoginScreen::previewFailure(const std::string& text) {
    // The PC runs the selection without its 3D preview rather than stopping there.
    if (!env_.isPc()) return false;
    callHost(host_.log, "LoginHost.log", "PC character selection preview unavailable: " + text);
    selectionSceneShown = false;
    setStatus("3D preview unavailable. You can still select a character and enter.");
    return true;
}

}  // namespace qv::ui
