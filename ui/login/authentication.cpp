// The login of step 1 (the form checks are in account_form.cpp) and the
// takeover question that the game server login asks from its worker.
//
// The login service takes the password unencrypted (its key check expects
// eight zero bytes), so the wire form stays as the service speaks it; every
// other copy of the password is a SecretString, wiped when it is dropped.

#include <chrono>
#include <cmath>
#include <future>

#include "core/errors/protocol_error.h"
#include "core/secure/wipe_guard.h"
#include "protocol/login/account_grant.h"
#include "protocol/login/credentials.h"
#include "protocol/login/login_sequence.h"
#include "protocol/net/operation.h"
#include "ui/login/login_runner.h"
#include "ui/login/login_screen.h"
#include "ui/login/takeover_notice.h"
#include "ui/toolkit/viewport.h"

namespace qv::ui {
namespace {

using core::protocol::ProtocolError;

constexpr const char* kDetailsNotSaved = "You are logged in, but the details could not be saved.";
constexpr auto kAnswerPoll = std::chrono::milliseconds(150);
// The takeover box is laid out in this design space and scaled to the window.
constexpr float kQuestionDesignHeight = 540;
constexpr float kQuestionDesignWidth = 1024;

// One answer to one question: the first of the notice and the dead-screen path wins.
struct TakeoverAnswer {
    std::promise<bool> promise;
    std::atomic<bool> answered{false};

    void give(bool value) {
        if (!answered.exchange(true)) promise.set_value(value);
    }
};

}  // namespace

std::string LoginScreen::loginResultText(std::int32_t code) { return core::protocol::accountServerResultText(code); }

void LoginScreen::startAuthentication(const std::string& statusText, const std::string& account,
                                      core::SecretString password, bool remember, core::SecretString rememberCopy) {
    LoginScreen* screen = this;
    begin(statusText, [screen, host = host_, settings = settings_, account, password = std::move(password), remember,
                       rememberCopy = std::move(rememberCopy)](const std::shared_ptr<core::net::Operation>& op,
                                                               const Progress& progress, int) mutable {
        std::shared_ptr<core::net::AccountGrant> grant;
        try {
            grant = core::net::authenticate(settings.loginServerAddress, settings.authPort, account, password.view(), op,
                                            progress, false, true, settings);
        } catch (...) {
            password.clear();
            rememberCopy.clear();
            throw;
        }
        password.clear();
        core::WipeGuard wipeGrant(*grant);
        op->throwIfCancelled();
        // The login stands even when keeping or forgetting it fails; the
        // player is told once the next step is up.
        std::string warning;
        try {
            if (remember) {
                callHost(host.rememberLogin, "LoginHost.rememberLogin", account, rememberCopy);
            } else {
                callHost(host.forgetRememberedLogin, "LoginHost.forgetRememberedLogin");
            }
        } catch (const std::exception&) {
            warning = kDetailsNotSaved;
        }
        rememberCopy.clear();
        wipeGrant.release();
        Outcome outcome;
        outcome.apply = [screen, grant, warning] {
            screen->discardGrant();
            screen->grant = grant;
            screen->selectedIndex = 0;
            screen->showLoginNotice();
            if (!warning.empty()) screen->setStatus(warning);
        };
        outcome.stale = [grant] { grant->wipe(); };
        return outcome;
    });
}

bool LoginScreen::confirmTakeover(const std::shared_ptr<core::net::Operation>& op, const std::string& account) {
    return confirmTakeover(this, env_.threads, alive_, op, account);
}

bool LoginScreen::confirmTakeover(LoginScreen* screen, const UiThreads& threads, const AliveToken& alive,
                                  const std::shared_ptr<core::net::Operation>& op, const std::string& account) {
    auto answer = std::make_shared<TakeoverAnswer>();
    std::future<bool> answered = answer->promise.get_future();
    const core::login::UiPoster poster{threads, alive};
    if (poster.alive()) {
        poster.post(
            [screen, poster, op, answer, account] {
                if (!screen->active || screen->operation != op) {
                    answer->give(false);
                    return;
                }
                if (screen->connectingShown) {
                    screen->connectingShown = false;
                    callHost(screen->host_.hideConnecting, "LoginHost.hideConnecting");
                }
                if (screen->overlay) screen->retire(std::move(screen->overlay));
                auto notice = std::make_unique<LoginTakeoverNotice>(
                    *screen->studio_, screen->measuredPaint_.images, screen->loginControls_.document(),
                    *screen->platform_, account, [screen, poster, answer](bool given) {
                        // The notice cannot be destroyed from inside its own answer.
                        poster.post([screen] {
                            if (screen->overlay) screen->retire(std::move(screen->overlay));
                            callHost(screen->host_.requestRedraw, "LoginHost.requestRedraw");
                        });
                        answer->give(given);
                    });
                const float vw = screen->viewport_ != nullptr ? static_cast<float>(screen->viewport_->width) : 1;
                const float vh = screen->viewport_ != nullptr ? static_cast<float>(screen->viewport_->height) : 1;
                const float s = std::min(vh / kQuestionDesignHeight, vw / kQuestionDesignWidth);
                notice->width = static_cast<std::int32_t>(std::floor(LoginTakeoverNotice::kDesignWidth * s + 0.5f));
                notice->height = static_cast<std::int32_t>(std::floor(LoginTakeoverNotice::kDesignHeight * s + 0.5f));
                notice->x = (static_cast<std::int32_t>(vw) - notice->width) / 2;
                notice->y = (static_cast<std::int32_t>(vh) - notice->height) / 2;
                notice->visible = true;
                notice->dirty = true;
                screen->overlay = std::move(notice);
                callHost(screen->host_.requestRedraw, "LoginHost.requestRedraw");
            },
            [answer] { answer->give(false); });
    } else {
        answer->give(false);
    }

    // Never under the operation's lock while waiting: closing it from the UI
    // thread must always go through, and then this ends within one poll.
    const auto cleanUp = [screen, poster, op, answer] {
        poster.post([screen, op, answer] {
            if (screen->operation == op && screen->overlay && !screen->overlay->finished()) screen->overlay->finish(false);
        });
    };
    try {
        while (answered.wait_for(kAnswerPoll) != std::future_status::ready) op->throwIfCancelled();
        op->throwIfCancelled();
    } catch (...) {
        cleanUp();
        throw;
    }
    cleanUp();
    return answered.get();
}

}  // namespace qv::ui
