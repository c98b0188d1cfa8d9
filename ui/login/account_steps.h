#pragma once

#include <memory>
#include <string>

#include "core/secure/wipe.h"
#include "ui/login/login_screen.h"

namespace qv::core::login {

// Account authentication on the login server: yields the account grant and
// the server list, then shows the login notice.
ui::LoginScreen::Work authenticationWork(ui::LoginScreen& screen, std::string account, SecretString password);

// The login service must answer its version check and offer a server; every
// failure, "No server available." included, is a LauncherUnavailable.
void checkLoginService(const net::LoginSettings& settings, const std::shared_ptr<net::Operation>& operation);

// The launcher check before the account form, started on the screen.
void probe(ui::LoginScreen& screen, int value, bool startRequest);
ui::LoginScreen::Work launcherCheckWork(ui::LoginScreen& screen, int value, bool startRequest);
void launcherReady(ui::LoginScreen& screen, int value, bool startRequest);

// The launcher screen's buttons, in the order the screen registers them.
void launcherStart(ui::LoginScreen& screen);
void launcherProgressBar(ui::LoginScreen& screen);
void launcherWebsite(ui::LoginScreen& screen);
void launcherAction(ui::LoginScreen& screen, int a, int b, int c);
void launcherClose(ui::LoginScreen& screen);

}  // namespace qv::core::login
