#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "ui/login/login_screen.h"

namespace qv::core::login {

// Reaches the UI thread from a worker without touching the screen object:
// a copy of the environment's UI hooks and the screen's alive token.
struct UiPoster {
    ui::UiThreads threads;
    ui::AliveToken token;

    bool alive() const { return token && token->load(); }
    // Runs the step on the UI thread if the screen is still alive then;
    // otherwise runs the fallback (on the UI thread) when one is given, so a
    // result that lost its screen still releases what it holds.
    void post(ui::UiEnv::Task step, ui::UiEnv::Task fallback = {}) const;
};

UiPoster posterOf(const ui::LoginScreen& screen);

// A progress callback for a worker: each text becomes the status while the
// operation of this generation is still the screen's, and raises the
// world-entry loading screen to at least 15 % with the text as its label.
ui::LoginScreen::Progress makeProgress(ui::LoginScreen& screen, int generation);

// True while the screen shows the operation of this generation.
inline bool isCurrent(const ui::LoginScreen& screen, int generation) {
    return screen.active && screen.operationGeneration == generation;
}

// Runs a callable that releases resources; a throw is logged, never passed on.
void runQuietly(const std::function<void()>& body, const char* place);

}  // namespace qv::core::login
