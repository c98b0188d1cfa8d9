#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bridge/scene/scene_bridge.h"
#include "ui/login/login_screen.h"
#include "ui/login/scene_hosts.h"
#include "ui/toolkit/life_token.h"
#include "ui/toolkit/rect.h"
#include "ui/toolkit/viewport.h"

namespace qv::ui {

class LoginUiPlatform;
class Surface;

// What the world login and the loading screen share about one world entry:
// its mode, whether the character should walk on the selection scene while
// the world loads, and whether that walk runs.
struct LoadingEntry {
    std::int32_t mode = 0;
    bool walkRequest = false;
    bool walkActive = false;
};

// The login UI's surfaces around the screen. A notice that was taken down
// waits in `retiredNotices` until a later UI task destroys it, so that no
// notice is destroyed from inside its own answer.
class LoginUi {
public:
    LoginUi();
    ~LoginUi();
    LoginUi(const LoginUi&) = delete;
    LoginUi& operator=(const LoginUi&) = delete;
    // Over the platform that hosts it: the scene bridge talks to its port.
    explicit LoginUi(LoginUiPlatform& platform);

    // Continues the start-up (the shell's start): the login screen begins
    // its launcher check, whose authored screen is the first panel shown.
    void continueStartup();

    // The login screens sleep while the world is shown and come back after it.
    void onStop();
    void onStart();
    // Tears the login side down before its owner deletes it, once: the
    // scene bridge lets its held screen and posted work go.
    void onDestroy();
    // The loading screen prepared for this entry, handed over to the game UI
    // when it is ready and not busy; none otherwise (the slot is then kept).
    std::unique_ptr<LoadingScreen> takeLoadingScreen(const std::shared_ptr<LoadingEntry>& entry);
    // After the world was left without a follow-up: why the session ended,
    // "Session closed." without a reason.
    void showSessionClosed(bool withReason, const std::string& reason);

    // The login screen's Enter, Esc, Left and Right; true when taken.
    bool handleKey(std::int32_t virtualKey);
    // Back: the controller's overlays first, then the flow.
    void onBackPressed();

    // The login UI's own surfaces, back to front (the shell lists them first).
    std::vector<Surface*> surfaces() const { return panels; }
    // The flow's step for the crash record: 0 launcher, 1 account, ...
    std::int32_t stage() const { return flowStage; }

    // The bundle through which the login screen reaches this login UI and its
    // platform; each member captures only the login UI. Without a platform
    // every member keeps its safe default.
    LoginHost host();

    // The still image between two 3D scenes.
    SceneBridge sceneBridge;
    // The login screen shows the account form and is not busy: Enter in a
    // login field may submit it.
    bool accountFormReady() const { return flowStage == 1 && !busy; }

    std::vector<Surface*> panels;
    std::int32_t flowStage = 0;
    bool busy = false;
    // The launcher surface and its buttons' rectangles in its own pixels
    // (the buttons that are shown), for the launcher's window drag.
    Surface* launcher = nullptr;
    std::vector<RectF> launcherButtons;
    // What the flow does with a login key and with Back (empty: not taken).
    std::function<bool(std::int32_t)> keyHandler;
    std::function<void()> backHandler;
    // Validates the account form and starts verification (the flow fills it).
    std::function<void()> submitAccount;
    bool stopped = false;
    bool destroyed = false;
    std::string sessionClosedText;
    // The character-selection scene, while the login flow shows it.
    std::unique_ptr<ThroneView> throneView;
    // The login flow and its launcher check screen, made by continueStartup.
    std::unique_ptr<LoginScreen> screen;

    // The task that destroys the retired notices; it does nothing once the
    // login UI is gone.
    std::function<void()> retire();

    std::vector<std::unique_ptr<Surface>> retiredNotices;

private:
    // The panels, step and launcher as the login screen now shows them.
    void refreshPanels();

    LoginUiPlatform* platform_ = nullptr;
    // What the login screen reads for as long as it lives.
    Viewport viewport_;
    std::shared_ptr<const core::AssetSource> assets_;
    // Last member, so the token says "gone" before anything else is torn down.
    LifeToken life_;
};

}  // namespace qv::ui
