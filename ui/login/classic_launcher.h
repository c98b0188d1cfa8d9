#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ui/login/native_layer.h"

namespace qv::ui {

// The launcher check screen of the login flow (step 0), drawn from the
// authored screen "lumora-launcher": the status line, the progress bar with
// its caption, and the Start, home page (the emblem), options and close
// buttons; a click on the progress bar retries a failed check. A passive
// view: the login screen writes its state and fills its five callbacks,
// then calls `refresh`. UI thread only.
class ClassicLauncher final : public LoginNativeLayer {
public:
    ClassicLauncher(Studio& studio, Platform& platform, const std::string& screenName);

    void onDraw(Canvas& canvas) override;

    // The status line shows the launcher label of the text.
    void setStatus(const std::string& text);
    // The login service cannot be reached: retry by a click on the bar.
    void showConnectionFailure();
    // The game data could not be prepared.
    void showDataFailure();
    // The login scene could not be loaded.
    void showSceneFailure(const std::string& reason);
    void setActivity(bool value);
    // Back to a plain check: no failure, no retry, no caption.
    void resetUpdateState();
    // Writes the state into the controls and marks the surface dirty.
    void refresh();

    const std::string& status() const { return status_; }

    bool failed = false;
    std::string title;
    std::string barText;
    // Per mille; the bar is drawn at min(progress, maxProgress).
    std::int32_t progress = 0;
    std::int32_t maxProgress = 1000;
    // Start and its twin (the launcher skin's second start); Start works when both are set.
    bool startEnabled = false;
    bool twinEnabled = false;
    bool retryAvailable = false;
    bool activity[2] = {false, false};

    std::function<void()> onStart = [] {};
    std::function<void()> onRetry = [] {};
    std::function<void()> onHomePage = [] {};
    std::function<void()> onSettings = [] {};
    std::function<void()> onClose = [] {};

private:
    std::shared_ptr<NativeControl> control(const std::string& id) const;

    std::string status_;
    std::string authoredTitle_;
    std::shared_ptr<NativeControl> statusLine_;
    std::shared_ptr<NativeControl> titleLine_;
    std::shared_ptr<NativeControl> barLine_;
    std::shared_ptr<NativeControl> bar_;
    std::shared_ptr<NativeControl> fill_;
    std::shared_ptr<NativeControl> start_;
};

}  // namespace qv::ui
