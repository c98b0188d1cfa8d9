// The 3D scenes behind the login screens: the intro scene behind steps 0,
// 1, 2 and 6, the character selection scene behind 3 and 4. A step that
// needs the other scene is held, with the connecting notice up, until the
// platform has captured the current one (holdForScene), so the change never
// shows a broken frame.

#include "ui/login/classic_launcher.h"
#include "ui/login/login_screen.h"

namespace qv::ui {
namespace {

// The scene being left, as the scene bridge numbers it.
constexpr std::int32_t kNationScene = 4;
constexpr std::int32_t kSelectionScene = 3;
constexpr std::int32_t kLauncherScene = 2;
constexpr std::int32_t kIntroScene = 1;

}  // namespace

bool LoginScreen::holdForScene(std::int32_t kind, std::function<void()> heldStep) {
    if (runningHeldStep) return false;
    if (holdPending) return true;  // one step waits at a time; the newest is dropped
    bool noHold = false;
    switch (kind) {
        case kAccount: noHold = introShown && !selectionSceneShown && !nationShown; break;
        case kCharacters:
        case kCreation: noHold = selectionSceneShown && !nationShown; break;
        case kNation: noHold = nationShown; break;
        default: break;
    }
    if (noHold) return false;
    std::int32_t leaving = 0;
    if (nationShown) {
        leaving = kNationScene;
    } else if (selectionSceneShown) {
        leaving = kSelectionScene;
    } else if (launcher) {
        leaving = kLauncherScene;
    } else if (introShown) {
        leaving = kIntroScene;
    } else {
        return false;
    }
    holdPending = true;
    heldKind = kind;
    if (kind == kCharacters || kind == kCreation) selectionReady = false;
    connectingShown = true;
    callHost(host_.showConnecting, "LoginHost.showConnecting", [] {}, false);

    const int generation = operationGeneration;
    const AliveToken alive = alive_;
    const auto wrapper = [this, alive, generation, heldStep = std::move(heldStep)](bool ready) {
        if (!alive->load() || !active || operationGeneration != generation) return;
        if (!ready) {
            if (env_.isPc() && heldKind == kCharacters) {
                callHost(host_.log, "LoginHost.log",
                         std::string("PC selection transition capture unavailable; preparing the character scene directly"));
            } else {
                holdPending = false;
                if (connectingShown) {
                    connectingShown = false;
                    callHost(host_.hideConnecting, "LoginHost.hideConnecting");
                }
                setStatus("Could not prepare the scene view. Try again.");
                return;
            }
        }
        runningHeldStep = true;
        try {
            heldStep();
        } catch (...) {
            runningHeldStep = false;
            throw;
        }
        runningHeldStep = false;
    };
    if (callHost(host_.sceneShown, "LoginHost.sceneShown")) {
        wrapper(true);
    } else {
        callHost(host_.sceneHoldScreen, "LoginHost.sceneHoldScreen", leaving, LoginHost::Done(wrapper));
    }
    return true;
}

void LoginScreen::ensureIntro() {
    if (introShown) {
        if (introReady && (step == kAccount || step == kServers || step == kNotice))
            callHost(host_.playLoginMusic, "LoginHost.playLoginMusic");
        return;
    }
    introReady = false;
    introFailed = false;
    introShown = true;
    const int generation = ++introGeneration;
    const AliveToken alive = alive_;
    const auto current = [this, alive, generation] {
        return alive->load() && generation == introGeneration && introShown && active;
    };
    const auto presented = [this, current](bool ready) {
        if (!current()) return;
        introReady = ready;
        introFailed = !ready;
        if (!ready) {
            afterIntro = nullptr;
            setStatus("Could not prepare the Orc view. Try again.");
            return;
        }
        if (holdPending) sceneReady();
        callHost(host_.playLoginMusic, "LoginHost.playLoginMusic");
        if (afterIntro) {
            const std::function<void()> next = std::move(afterIntro);
            afterIntro = nullptr;
            next();
        }
    };
    callHost(host_.showIntro, "LoginHost.showIntro", LoginHost::Done([this, current, presented](bool loaded) {
                 if (!current()) return;
                 if (!loaded) {
                     introFailed = true;
                     afterIntro = nullptr;
                     constexpr const char* kNoScene = "Could not load the Orc scene. Try again.";
                     if (holdPending) {
                         sceneFailed(kNoScene);
                     } else {
                         setStatus(kNoScene);
                     }
                     return;
                 }
                 if (step == kLauncher) {
                     callHost(host_.scenePresented, "LoginHost.scenePresented", kIntroScene, LoginHost::Done(presented));
                 } else {
                     callHost(host_.sceneReveal, "LoginHost.sceneReveal", kIntroScene, LoginHost::Done(presented));
                 }
             }));
}

void LoginScreen::stopIntro() {
    introReady = false;
    introFailed = false;
    afterIntro = nullptr;
    if (introShown) {
        introShown = false;
        callHost(host_.closeIntro, "LoginHost.closeIntro");
    }
    callHost(host_.stopMusicTrack, "LoginHost.stopMusicTrack", std::string("intro"));
}

void LoginScreen::stopSelectionScene() {
    callHost(host_.stopMusicTrack, "LoginHost.stopMusicTrack", std::string("selection"));
    selectionLayer.reset();
    if (selectionSceneShown) {
        selectionSceneShown = false;
        callHost(host_.closeThrone, "LoginHost.closeThrone");
    }
    selectionReady = false;
    controlsReady = false;
    ++throneGeneration;
}

void LoginScreen::sceneFailed(const std::string& reason) {
    holdPending = false;
    callHost(host_.resetScene, "LoginHost.resetScene");
    if (connectingShown) {
        connectingShown = false;
        callHost(host_.hideConnecting, "LoginHost.hideConnecting");
    }
    stopIntro();
    stopSelectionScene();
    continueStartup();
    placeLauncher();
    callHost(host_.log, "LoginHost.log", "Could not load the login scene: " + reason);
    if (launcher) {
        launcher->showSceneFailure(reason);
    } else {
        setStatus(reason);
    }
}

void LoginScreen::sceneReady() {
    holdPending = false;
    heldKind = 0;
    if (connectingShown) {
        connectingShown = false;
        callHost(host_.hideConnecting, "LoginHost.hideConnecting");
    }
}

}  // namespace qv::ui
