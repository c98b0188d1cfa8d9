#include "ui/login/account_steps.h"

#include <algorithm>

#include "core/diag/log.h"
#include "core/secure/wipe_guard.h"
#include "protocol/login/login_sequence.h"
#include "protocol/net/channel.h"
#include "protocol/net/operation.h"
#include "ui/login/login_failures.h"
#include "ui/login/login_runner.h"
#include "ui/login/view_hook.h"
#include "ui/login/world_entry_steps.h"

namespace qv::core::login {
namespace {

using ui::LoginScreen;

constexpr int kFullProgress = 1000;
constexpr int kRecheckDelayMs = 20000;
constexpr const char* kProbeLabel = "Checking the login service…";
constexpr const char* kDetailsNotSaved = "You are logged in, but the details could not be saved.";

void versionCheck(const net::LoginSettings& settings, const std::shared_ptr<net::Operation>& operation) {
    net::Channel channel(settings.loginServerAddress, settings.versionPort, operation, 0, true, settings.channel);
    try {
        net::exchangeVersion(channel, false, settings);
    } catch (...) {
        channel.close();
        throw;
    }
    channel.close();
}

}  // namespace

LoginScreen::Work authenticationWork(LoginScreen& screen, std::string account, SecretString password) {
    LoginScreen* target = &screen;
    const bool remember = screen.rememberAccount;
    return [target, host = screen.host(), settings = screen.settings(), account = std::move(account),
            password = std::move(password), remember](const std::shared_ptr<net::Operation>& operation,
                                                      const LoginScreen::Progress& progress, int) mutable {
        // Both copies of the password go, whatever happens below.
        const WipeGuard wipePassword(password);
        std::shared_ptr<net::AccountGrant> grant =
            net::authenticate(settings.loginServerAddress, settings.authPort, account, password.view(), operation,
                              progress, false, true, settings);
        WipeGuard wipeGrant(*grant);
        operation->throwIfCancelled();
        // The login stands even when keeping or forgetting the account fails;
        // the player is told once the notice step is up.
        std::string status;
        try {
            if (remember) {
                qv::ui::callViewHook(host.saveAccount, "LoginHost::saveAccount", account, password);
            } else {
                qv::ui::callViewHook(host.forgetAccount, "LoginHost::forgetAccount");
            }
        } catch (const std::exception&) {
            status = kDetailsNotSaved;
        }
        wipeGrant.release();
        LoginScreen::Outcome outcome;
        outcome.apply = [target, grant, status] {
            if (target->grant) target->grant->wipe();
            target->grant = grant;
            target->selectedServer = 0;
            target->showLoginNotice();
            if (!status.empty()) target->setStatus(status);
        };
        outcome.discard = [grant] { grant->wipe(); };
        return outcome;
    };
}

void checkLoginService(const net::LoginSettings& settings, const std::shared_ptr<net::Operation>& operation) {
    try {
        versionCheck(settings, operation);
        const auto servers = net::fetchServerList(settings.loginServerAddress, settings.authPort, operation, false, settings);
        if (servers.empty()) throw ui::LauncherUnavailable("No server available.");
    } catch (const ui::LauncherUnavailable&) {
        throw;
    } catch (const std::exception& e) {
        throw ui::LauncherUnavailable(e.what());
    }
}

LoginScreen::Work launcherCheckWork(LoginScreen& screen, int value, bool startRequest) {
    LoginScreen* target = &screen;
    return [target, poster = posterOf(screen), host = screen.host(), settings = screen.settings(), value,
            startRequest](
               const std::shared_ptr<net::Operation>& operation, const LoginScreen::Progress&, int generation) {
        auto byteProgress = [target, poster, generation](std::int64_t done, std::int64_t total) {
            poster.post([target, generation, done, total] {
                if (!isCurrent(*target, generation) || !target->loadingScreen) return;
                auto& loading = *target->loadingScreen;
                const std::int64_t thousandths = total > 0 ? done * kFullProgress / total : 0;
                loading.progress = static_cast<int>(std::clamp<std::int64_t>(
                    thousandths, 0, std::min<std::int64_t>(kFullProgress, loading.cap)));
                loading.redraw = true;
            });
        };
        if (!host.launcherCheck) throw std::bad_function_call();
        const int code = host.launcherCheck(operation, value, byteProgress);
        LoginScreen::Outcome outcome;
        if (code != 0) {
            outcome.apply = [target, code] { target->launcherResult(code); };
            return outcome;
        }
        checkLoginService(settings, operation);
        qv::ui::callViewHook(host.prepareGameData, "LoginHost::prepareGameData", operation, makeGameDataProgress(target, poster, generation));
        outcome.apply = [target, value, startRequest] { launcherReady(*target, value, startRequest); };
        return outcome;
    };
}

void probe(LoginScreen& screen, int value, bool startRequest) {
    screen.begin(kProbeLabel, launcherCheckWork(screen, value, startRequest));
}

void launcherReady(LoginScreen& screen, int value, bool startRequest) {
    screen.launcherDone = true;
    if (screen.loadingScreen) screen.loadingScreen->progress = std::max(0, std::min(kFullProgress, screen.loadingScreen->cap));
    showFailure(screen, "Update Completed");
    screen.setWaiting(0);

    if (!startRequest && !screen.hostStepPending) {
        if (screen.env().isPc()) return;
        LoginScreen* target = &screen;
        const int generation = screen.generation;
        screen.postDelayed(
            [target, generation, value] {
                if (!target->active || target->stage != LoginScreen::kLoading || target->blocked ||
                    target->generation != generation)
                    return;
                target->launcherDone = false;
                probe(*target, value, false);
            },
            kRecheckDelayMs);
        return;
    }
    screen.pendingUpdateText.clear();
    const bool started = screen.host().start && screen.host().start();
    if (!started) screen.showAccount();
}

void launcherStart(LoginScreen& screen) {
    if (screen.blocked || !screen.launcherDone) return;
    if (screen.updateState < 0) {
        if (screen.env().isPc()) {
            screen.pendingUpdateText.clear();
            const bool started = screen.host().start && screen.host().start();
            if (!started) screen.showAccount();
        } else {
            probe(screen, 0, true);
        }
    } else if (screen.updateState == 1) {
        try {
            qv::ui::callViewHook(screen.host().installer, "LoginHost::installer");
        } catch (...) {
            showFailure(screen, "Could not open the setup. Try again with Start.");
        }
    } else if (screen.host().pendingUpdate) {
        screen.host().pendingUpdate();
    }
}

void launcherProgressBar(LoginScreen& screen) {
    if (!screen.blocked && screen.loadingScreen && screen.loadingScreen->retry) probe(screen, 0, false);
}

void launcherWebsite(LoginScreen& screen) {
    qv::ui::callViewHook(screen.host().openWebsite, "LoginHost::openWebsite");
}

void launcherAction(LoginScreen& screen, int a, int b, int c) {
    qv::ui::callViewHook(screen.host().launcherAction, "LoginHost::launcherAction", a, b, c);
}

void launcherClose(LoginScreen& screen) {
    screen.dismissOverlays();
    qv::ui::callViewHook(screen.host().launcherClose, "LoginHost::launcherClose");
}

}  // namespace qv::core::login
