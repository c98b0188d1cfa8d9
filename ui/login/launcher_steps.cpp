// Step 0 of the login flow: the launcher check. The launcher surface is
// shown, the update check runs, the login service proves that it speaks this
// client's version and offers a server, the game data is prepared, and the
// player presses Start (or a launcher hand-off goes on by itself).
//
//   continueStartup -> showLauncher -> (login UI start) probe
//   probe -> begin(probe work on the worker) -> launcherReadyStep | showPatchReady
//   probe work: checkForUpdate -> probeLoginService -> prepareGameData

#include <algorithm>

#include "core/diag/log.h"
#include "core/errors/protocol_error.h"
#include "protocol/login/login_sequence.h"
#include "protocol/net/channel.h"
#include "protocol/net/operation.h"
#include "protocol/wire/reader.h"
#include "ui/login/classic_launcher.h"
#include "ui/login/login_failures.h"
#include "ui/login/login_runner.h"
#include "ui/login/login_screen.h"
#include "ui/toolkit/viewport.h"

namespace qv::ui {
namespace {

using core::protocol::ProtocolError;

constexpr const char* kLauncherScreen = "lumora-launcher";
constexpr std::uint16_t kProtocolVersion = 2621;
constexpr std::uint8_t kVersionRequest = 0x01;
constexpr std::int32_t kFullProgress = 1000;
constexpr std::int32_t kRecheckDelayMs = 20000;
constexpr std::int32_t kDataStages = 9;
constexpr const char* kWebsite = "https://www.lumoraqv.com/";

std::int32_t clampedCap(const ClassicLauncher& launcher) { return std::clamp(launcher.maxProgress, 0, kFullProgress); }

}  // namespace

void LoginScreen::continueStartup() {
    if (!callHost(host_.usesNativeUi, "LoginHost.usesNativeUi")) {
        showLauncher();
        return;
    }
    launcherReady = false;
    restartOnResume = false;
    step = kAccount;
    updateAction = -1;
    busy = false;
    for (const auto& control : dimmedControls) {
        control->enabled = true;
        control->alpha = 1.0f;
    }
    for (const std::string& id : platformFieldIds) callHost(host_.setFieldValue, "LoginHost.setFieldValue", id, true);
    if (launcher) {
        launcher->startEnabled = launcher->twinEnabled = launcherReady;
        launcher->refresh();
    }
    refreshSavedPage();
    nativeLayers();
    showAccount();
}

void LoginScreen::showLauncher() {
    launcherReady = false;
    restartOnResume = false;
    step = kLauncher;
    updateAction = -1;
    clearStep();
    if (launcher) retire(std::move(launcher));
    launcher = std::make_unique<ClassicLauncher>(*studio_, *platform_, kLauncherScreen);
    launcher->x = 0;
    launcher->y = 0;
    launcher->width = viewport_ != nullptr ? viewport_->width : 1;
    launcher->height = viewport_ != nullptr ? viewport_->height : 1;
    launcher->visible = true;
    // A run started by the launcher's hand-off checks without showing it.
    if (callHost(host_.startedByLauncher, "LoginHost.startedByLauncher")) launcher->visible = false;
    launcher->progress = clampedCap(*launcher);
    setStatus("Checking for updates…");
    wireLauncher();
    callHost(host_.requestRedraw, "LoginHost.requestRedraw");
}

void LoginScreen::wireLauncher() {
    launcher->onStart = [this] { launcherStart(); };
    launcher->onRetry = [this] {
        if (!busy && launcher && launcher->retryAvailable) probe(false);
    };
    launcher->onHomePage = [this] { openWebsite(); };
    launcher->onSettings = [this] { callHost(host_.showSettings, "LoginHost.showSettings"); };
    launcher->onClose = [this] {
        dismissOverlays();
        callHost(host_.exitFromLauncher, "LoginHost.exitFromLauncher");
    };
}

void LoginScreen::launcherStart() {
    if (busy || !launcherReady) return;
    if (updateAction < 0) {
        if (env_.isPc()) {
            pendingPlatformAction.clear();
            if (!callHost(host_.launcherHandoff, "LoginHost.launcherHandoff")) showAccount();
        } else {
            probe(true);
        }
    } else if (updateAction == 1) {
        try {
            callHost(host_.installUpdate, "LoginHost.installUpdate");
        } catch (const std::exception&) {
            setStatus("Could not open the setup. Try again with Start.");
        }
    } else {
        callHost(host_.exitForUpdate, "LoginHost.exitForUpdate");
    }
}

void LoginScreen::probe(bool autoStart) {
    if (callHost(host_.usesNativeUi, "LoginHost.usesNativeUi") || step != kLauncher) return;
    if (callHost(host_.startedByLauncher, "LoginHost.startedByLauncher") && launcher && !launcher->visible)
        autoStart = true;
    launcherReady = false;
    if (launcher) {
        launcher->retryAvailable = false;
        launcher->startEnabled = false;
        launcher->barText = "Patch download progress";
        launcher->refresh();
    }
    LoginScreen* screen = this;
    begin("Checking the launcher and login service…",
          [screen, autoStart, host = host_, settings = settings_, poster = core::login::posterOf(*this)](
              const std::shared_ptr<core::net::Operation>& op, const Progress& progress, int generation) {
              const auto bytes = [screen, poster, generation](std::int64_t done, std::int64_t total) {
                  poster.post([screen, generation, done, total] {
                      if (!core::login::isCurrent(*screen, generation) || !screen->launcher) return;
                      ClassicLauncher& launcher = *screen->launcher;
                      const std::int64_t permille = total > 0 ? done * kFullProgress / total : 0;
                      launcher.progress = static_cast<std::int32_t>(
                          std::clamp<std::int64_t>(permille, 0, std::min(kFullProgress, launcher.maxProgress)));
                      launcher.dirty = true;
                  });
              };
              const std::int32_t kind = callHost(host.checkForUpdate, "LoginHost.checkForUpdate", op, progress, bytes);
              Outcome outcome;
              if (kind != 0) {
                  outcome.apply = [screen, kind] { screen->showPatchReady(kind); };
                  return outcome;
              }
              probeLoginService(op, settings);
              screen->prepareGameData(op, generation);
              outcome.apply = [screen, autoStart] { screen->launcherReadyStep(autoStart); };
              return outcome;
          });
}

void LoginScreen::launcherReadyStep(bool autoStart) {
    launcherReady = true;
    if (launcher) launcher->progress = clampedCap(*launcher);
    setStatus("Update Completed");
    setBusy(false);
    if (!autoStart && !afterAccount) {
        if (env_.isPc()) return;
        const int generation = operationGeneration;
        postDelayed(
            [this, generation] {
                if (!active || step != kLauncher || busy || operationGeneration != generation) return;
                launcherReady = false;
                probe(false);
            },
            kRecheckDelayMs);
        return;
    }
    pendingPlatformAction.clear();
    if (!callHost(host_.launcherHandoff, "LoginHost.launcherHandoff")) showAccount();
}

void LoginScreen::showPatchReady(std::int32_t kind) {
    continueStartup();
    updateAction = kind;
    launcherReady = true;
    if (launcher) launcher->progress = clampedCap(*launcher);
    setStatus(kind == 1 ? "Update Completed · Start to install" : "Update Completed · Start to restart");
    setBusy(false);
}

void LoginScreen::openWebsite() {
    if (!callHost(host_.openUrl, "LoginHost.openUrl", std::string(kWebsite))) setStatus("No web browser found.");
}

void LoginScreen::placeLauncher() {
    if (!launcher || launcher->visible) return;
    launcher->x = 0;
    launcher->y = 0;
    launcher->width = viewport_ != nullptr ? viewport_->width : 1;
    launcher->height = viewport_ != nullptr ? viewport_->height : 1;
    launcher->visible = true;
    launcher->dirty = true;
    callHost(host_.requestRedraw, "LoginHost.requestRedraw");
}

std::uint16_t LoginScreen::checkLauncherVersion(const std::string& host, std::uint32_t port,
                                                const std::shared_ptr<core::net::Operation>& op,
                                                const core::net::LoginSettings& settings) {
    core::net::Channel channel(host, port, op, 0, false, settings.channel);
    try {
        channel.send({kVersionRequest});
        core::protocol::Reader reply = channel.expectReply(kVersionRequest);
        const std::uint8_t low = reply.u8();
        const std::uint8_t high = reply.u8();
        const std::uint16_t version = static_cast<std::uint16_t>(high * 256 + low);
        if (version != kProtocolVersion)
            throw ProtocolError("Launcher version " + std::to_string(version) + "; this client is set for " +
                                    std::to_string(kProtocolVersion) + ". Account info was not sent.",
                                ProtocolError::kMalformed);
        channel.close();
        return version;
    } catch (...) {
        channel.close();
        throw;
    }
}

void LoginScreen::probeLoginService(const std::shared_ptr<core::net::Operation>& op,
                                    const core::net::LoginSettings& settings) {
    try {
        checkLauncherVersion(settings.loginServerAddress, settings.versionPort, op, settings);
        const auto servers =
            core::net::fetchServerList(settings.loginServerAddress, settings.authPort, op, false, settings);
        if (servers.empty()) throw ProtocolError("No server available.", ProtocolError::kMalformed);
    } catch (const std::exception& e) {
        // The launcher only says the service failed; the cause goes to the log.
        pc::debugLog(std::string("Login service check failed: ") + e.what());
        throw LauncherUnavailable("Connection failed");
    }
}

void LoginScreen::prepareGameData(const std::shared_ptr<core::net::Operation>& op, int generation) {
    const AliveToken alive = alive_;
    const UiThreads threads = env_.threads;
    LoginScreen* screen = this;
    const LoginHost::Progress progress = [alive, threads, screen, generation](std::int32_t stage, std::int32_t total,
                                                                            const std::string&) {
        if (total <= 0 || !alive->load()) return;
        postIf(threads, alive, [screen, generation, stage, total] {
            if (!core::login::isCurrent(*screen, generation) || screen->step != kLauncher || !screen->launcher) return;
            ClassicLauncher& launcher = *screen->launcher;
            screen->launcherReady = false;
            launcher.activity[0] = launcher.activity[1] = false;
            launcher.progress = std::clamp(stage * kFullProgress / total, 0, launcher.maxProgress);
            const std::string text = "Loading game data · " + std::to_string(stage * 100 / total) + "%";
            screen->setStatus(text);
            launcher.barText = text;
            launcher.refresh();
        });
    };
    try {
        callHost(host_.prepareGameData, "LoginHost.prepareGameData", progress, op);
    } catch (const std::exception& e) {
        callHost(host_.log, "LoginHost.log", std::string("Lumora game data preparation: ") + e.what());
        throw GameDataFailure("Game data preparation failed");
    }
}

}  // namespace qv::ui
