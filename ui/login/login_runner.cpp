#include "ui/login/login_runner.h"

#include <algorithm>

#include "core/diag/log.h"
#include "core/errors/protocol_error.h"
#include "protocol/net/operation.h"
#include "ui/login/classic_launcher.h"
#include "ui/login/loading_screen.h"
#include "ui/login/login_failures.h"

// The operation mechanism of the login screen: begin, the worker's job, the
// outcome and the failure brought back to the UI thread, and the texts of
// login errors.
namespace qv::core::login {
namespace {

using ui::LoginScreen;

constexpr std::int32_t kEntryProgressFloor = 15;
}  // namespace

void UiPoster::post(ui::UiEnv::Task step, ui::UiEnv::Task fallback) const {
    if (!threads.post) {
        core::reportEmptyCallback("UiThreads.post");
        return;
    }
    threads.post([token = token, step = std::move(step), fallback = std::move(fallback)] {
        if (token && token->load()) {
            step();
        } else if (fallback) {
            fallback();
        }
    });
}

UiPoster posterOf(const LoginScreen& screen) { return UiPoster{screen.env().threads, screen.aliveToken()}; }

void runQuietly(const std::function<void()>& body, const char* place) {
    if (!body) return;
    try {
        body();
    } catch (const std::exception& e) {
        pc::debugLog(std::string(place) + ": " + e.what());
    } catch (...) {
        pc::debugLog(std::string(place) + ": unknown failure");
    }
}

LoginScreen::Progress makeProgress(LoginScreen& screen, int generation) {
    LoginScreen* target = &screen;
    return [poster = posterOf(screen), target, generation](const std::string& text) {
        if (!poster.alive()) return;
        poster.post([target, generation, text] {
            if (!isCurrent(*target, generation)) return;
            target->setStatus(text);
            if (target->loadingScreen) target->loadingScreen->showProgress(kEntryProgressFloor, text);
        });
    };
}

}  // namespace qv::core::login

namespace qv::ui {

using core::login::isCurrent;
using core::login::runQuietly;
using core::protocol::ProtocolError;

namespace {
constexpr const char* kActionFailed = "The action could not be completed. You can try again.";
}  // namespace

void LoginScreen::post(UiEnv::Task task) const { postIf(env_.threads, alive_, std::move(task)); }

std::int32_t LoginScreen::postDelayed(UiEnv::Task task, std::int32_t milliseconds) const {
    if (!env_.threads.postDelayed) {
        core::reportEmptyCallback("UiThreads.postDelayed");
        return 0;
    }
    return env_.threads.postDelayed(core::guarded(alive_, std::move(task)), milliseconds);
}

void LoginScreen::postIf(const UiThreads& threads, const AliveToken& alive, UiEnv::Task task) {
    if (!alive || !alive->load()) return;
    if (!threads.post) {
        core::reportEmptyCallback("UiThreads.post");
        return;
    }
    threads.post(core::guarded(alive, std::move(task)));
}

void LoginScreen::begin(const std::string& statusText, Work work) {
    dismissOverlays();
    const int token = ++operationGeneration;
    auto op = std::make_shared<core::net::Operation>();
    operation = op;
    setBusy(true);
    setStatus(statusText);
    if (!env_.threads.background) {
        core::reportEmptyCallback("UiThreads.background");
        return;
    }
    LoginScreen* screen = this;
    env_.threads.background([screen, token, op, work = std::move(work), poster = core::login::posterOf(*this),
                             progress = core::login::makeProgress(*this, token)] {
        try {
            const Outcome outcome = work(op, progress, token);
            const auto staleHere = [op, outcome] {
                op->cancel();
                runQuietly(outcome.stale, "login outcome stale");
            };
            if (!poster.alive()) {
                staleHere();
                return;
            }
            poster.post([screen, token, op, outcome] { screen->finishOperation(token, op, outcome); }, staleHere);
        } catch (...) {
            const std::exception_ptr failure = std::current_exception();
            op->cancel();
            if (poster.alive()) poster.post([screen, token, failure] { screen->failOperation(token, failure); });
        }
    });
}

void LoginScreen::finishOperation(int generation, const std::shared_ptr<core::net::Operation>& op,
                                  const Outcome& outcome) {
    if (!isCurrent(*this, generation)) {
        op->cancel();
        runQuietly(outcome.stale, "login outcome stale");
        return;
    }
    if (!outcome.keepOperation) {
        op->cancel();
        if (operation == op) operation.reset();
    }
    setBusy(false);
    if (outcome.apply) outcome.apply();
}

void LoginScreen::failOperation(int generation, const std::exception_ptr& failure) {
    if (!isCurrent(*this, generation)) return;
    operation.reset();
    callHost(host_.resetScene, "LoginHost.resetScene");
    if (connectingShown) {
        connectingShown = false;
        callHost(host_.hideConnecting, "LoginHost.hideConnecting");
    }
    setBusy(false);

    const core::protocol::MaintenanceLanguage language =
        callHost(host_.maintenanceLanguage, "LoginHost.maintenanceLanguage");
    std::string text = describeLoginError(failure, language);
    callHost(host_.log, "LoginHost.log", "Login error (stage " + std::to_string(step) + "): " + text);
    bool maintenance = false;
    try {
        std::rethrow_exception(failure);
    } catch (const ProtocolError& e) {
        maintenance = e.code == ProtocolError::kMaintenance;
    } catch (...) {
    }
    if ((step == kAccount || step == kServers) && !maintenance && callHost(host_.capsLockOn, "LoginHost.capsLockOn"))
        text += " (Caps Lock is on!)";

    if (step != kLauncher || !launcher) {
        setStatus(text);
        return;
    }
    placeLauncher();
    launcherReady = false;
    launcher->setActivity(false);
    launcher->resetUpdateState();
    bool dataFailure = false;
    try {
        std::rethrow_exception(failure);
    } catch (const GameDataFailure&) {
        dataFailure = true;
    } catch (...) {
    }
    if (dataFailure) {
        launcher->showDataFailure();
    } else if (isServiceUnavailable(failure)) {
        launcher->showConnectionFailure();
    } else {
        setStatus(text);
    }
}

std::string LoginScreen::describeLoginError(const std::exception_ptr& failure,
                                            core::protocol::MaintenanceLanguage language) {
    try {
        std::rethrow_exception(failure);
    } catch (const ProtocolError& e) {
        switch (e.code) {
            case ProtocolError::kMaintenance:
                switch (language) {
                    case core::protocol::MaintenanceLanguage::English: return "Our game is under maintenance.";
                    case core::protocol::MaintenanceLanguage::Spanish: return "Nuestro juego está en mantenimiento.";
                    default: return "Oyunumuz Bakım Modundadır.";
                }
            case ProtocolError::kTimedOut: return "The server did not reply. Try again later.";
            case ProtocolError::kSocketFailure: return "The server cannot be reached right now.";
            default: break;
        }
        const std::string text = e.what();
        return text.empty() ? kActionFailed : text;
    } catch (const std::exception& e) {
        const std::string text = e.what();
        return text.empty() ? kActionFailed : text;
    } catch (...) {
        return kActionFailed;
    }
}

bool LoginScreen::isServiceUnavailable(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const LauncherUnavailable&) {
        return true;
    } catch (const ProtocolError& e) {
        return e.code == ProtocolError::kTimedOut || e.code == ProtocolError::kSocketFailure ||
               e.code == ProtocolError::kUnresolved;
    } catch (...) {
        return false;
    }
}

}  // namespace qv::ui
