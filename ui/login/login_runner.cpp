#include "ui/login/login_runner.h"

#include <algorithm>

#include "core/diag/log.h"
#include "core/errors/protocol_error.h"
#include "protocol/net/operation.h"
#include "ui/login/login_failures.h"

namespace qv::core::login {
namespace {

using ui::LoginScreen;

constexpr int kProgressFloor = 15;

bool isConnectionFailure(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const ui::LauncherUnavailable&) {
        return true;
    } catch (const protocol::ProtocolError& e) {
        return e.code == protocol::ProtocolError::kTimedOut || e.code == protocol::ProtocolError::kSocketFailure ||
               e.code == protocol::ProtocolError::kUnresolved;
    } catch (...) {
        return false;
    }
}

bool isGameDataFailure(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const ui::GameDataFailure&) {
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

void UiPoster::post(ui::UiEnv::Task step, ui::UiEnv::Task fallback) const {
    if (!runOnUi) return;
    runOnUi([token = token, step = std::move(step), fallback = std::move(fallback)] {
        if (token && token->load()) {
            step();
        } else if (fallback) {
            fallback();
        }
    });
}

UiPoster posterOf(const LoginScreen& screen) { return UiPoster{screen.env().threads.post, screen.aliveToken()}; }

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
            if (target->loadingScreen) {
                target->loadingScreen->progress = std::max(target->loadingScreen->progress, kProgressFloor);
                target->loadingScreen->caption = text;
                target->loadingScreen->redraw = true;
            }
        });
    };
}

ui::UiEnv::Task makeLoginJob(LoginScreen& screen, int generation, std::shared_ptr<net::Operation> operation,
                             LoginScreen::Work work) {
    LoginScreen* target = &screen;
    return [poster = posterOf(screen), progress = makeProgress(screen, generation), target, generation,
            operation = std::move(operation), work = std::move(work)] {
        try {
            LoginScreen::Outcome outcome = work(operation, progress, generation);
            auto discardHere = [operation, outcome] {
                operation->cancel();
                runQuietly(outcome.discard, "login outcome discard");
            };
            if (!poster.alive()) {
                discardHere();
                return;
            }
            // A screen that goes away before the step runs still gets the
            // outcome released, so no connection or credential outlives it.
            poster.post([target, generation, operation, outcome] { completeLoginJob(*target, generation, operation, outcome); },
                        discardHere);
        } catch (...) {
            const std::exception_ptr failure = std::current_exception();
            operation->cancel();
            if (poster.alive()) poster.post([target, generation, failure] { failLoginJob(*target, generation, failure); });
        }
    };
}

void completeLoginJob(LoginScreen& screen, int generation, const std::shared_ptr<net::Operation>& operation,
                      const LoginScreen::Outcome& outcome) {
    if (!isCurrent(screen, generation)) {
        operation->cancel();
        runQuietly(outcome.discard, "login outcome discard");
        return;
    }
    if (!outcome.keepOperation) {
        operation->cancel();
        screen.operation.reset();
    }
    screen.setWaiting(0);
    if (outcome.apply) outcome.apply();
}

void failLoginJob(LoginScreen& screen, int generation, const std::exception_ptr& failure) {
    if (!isCurrent(screen, generation)) return;
    screen.operation.reset();
    if (screen.operationEndHook) screen.operationEndHook();
    if (screen.pendingDismiss) {
        screen.pendingDismiss = false;
        if (screen.dismissHook) screen.dismissHook();
    }
    screen.setWaiting(0);

    auto [text, aboutPassword] = LoginScreen::describeFailure(failure);
    screen.loginLog("Login error (stage " + std::to_string(screen.stage) + "): " + text);
    const bool typingStage = screen.stage == LoginScreen::kAccount || screen.stage == LoginScreen::kServers;
    if (typingStage && !aboutPassword && screen.host().capsLockOn && screen.host().capsLockOn())
        text += " (Caps Lock is on!)";

    if (screen.stage != LoginScreen::kLoading || !screen.loadingScreen) {
        screen.setStatus(text);
        return;
    }
    screen.loadingScreen->mode = ui::LoadingScreen::Mode::Message;
    screen.launcherDone = false;
    screen.loadingScreen->progress = 0;
    if (isGameDataFailure(failure)) {
        screen.loadingFailed();
    } else if (isConnectionFailure(failure)) {
        screen.connectionFailed();
    } else {
        showFailure(screen, text);
    }
}

void showFailure(LoginScreen& screen, const std::string& text) {
    screen.lastFailureText = text;
    if (screen.stage == LoginScreen::kLoading && screen.loadingScreen) {
        screen.loadingScreen->caption = text;
        screen.loadingScreen->redraw = true;
    } else if (screen.stage == LoginScreen::kNation) {
        if (screen.nationErrorSink) screen.nationErrorSink(text);
    } else if (screen.messageSurface) {
        *screen.messageSurface = text;
        if (screen.refreshHook) screen.refreshHook();
    }
}

}  // namespace qv::core::login
