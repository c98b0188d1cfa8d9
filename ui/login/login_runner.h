#pragma once

#include <exception>
#include <memory>
#include <string>

#include "ui/login/login_screen.h"

namespace qv::core::login {

// Reaches the UI thread from a worker without touching the screen object:
// a copy of the environment's UI hook and the screen's alive token.
struct UiPoster {
    std::function<void(ui::UiEnv::Task)> runOnUi;
    ui::AliveToken token;

    bool alive() const { return token && token->load(); }
    // Runs the step on the UI thread if the screen is still alive then;
    // otherwise runs the fallback (on the UI thread) when one is given.
    void post(ui::UiEnv::Task step, ui::UiEnv::Task fallback = {}) const;
};

UiPoster posterOf(const ui::LoginScreen& screen);

// The body of one login job, run on a worker: calls the work with the
// operation and a progress callback and brings its end back to the UI thread.
// Nothing escapes it.
ui::UiEnv::Task makeLoginJob(ui::LoginScreen& screen, int generation, std::shared_ptr<net::Operation> operation,
                             ui::LoginScreen::Work work);

// A progress callback for a worker: each text is shown on the screen while
// the job's generation is still current.
ui::LoginScreen::Progress makeProgress(ui::LoginScreen& screen, int generation);

// The UI-thread ends of a job.
void completeLoginJob(ui::LoginScreen& screen, int generation, const std::shared_ptr<net::Operation>& operation,
                      const ui::LoginScreen::Outcome& outcome);
void failLoginJob(ui::LoginScreen& screen, int generation, const std::exception_ptr& failure);

// The screen's way of showing a failure or progress text outside the status line.
void showFailure(ui::LoginScreen& screen, const std::string& text);

// True while the screen shows the job of this generation.
inline bool isCurrent(const ui::LoginScreen& screen, int generation) {
    return screen.active && screen.generation == generation;
}

// Runs a callable that releases resources; a throw is logged, never passed on.
void runQuietly(const std::function<void()>& body, const char* place);

}  // namespace qv::core::login
