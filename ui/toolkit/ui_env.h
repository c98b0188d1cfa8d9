#pragma once

#include <functional>
#include <string>

namespace qv::ui {

// What the UI needs of the platform it runs on: its name and the thread
// hooks through which background jobs start and results return to the UI
// thread.
struct UiEnv {
    using Task = std::function<void()>;

    std::string platformName = "pc";
    // Runs a job on a worker thread of its own.
    std::function<void(Task)> runInBackground;
    // Queues a task for the UI thread; the delayed form after milliseconds.
    std::function<void(Task)> runOnUi;
    std::function<void(Task, int)> runOnUiDelayed;
    // Whether Caps Lock is on right now.
    std::function<bool()> capsLockOn;

    bool isPc() const;
};

}  // namespace qv::ui
