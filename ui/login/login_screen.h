#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/secure/wipe.h"
#include "protocol/login/login_settings.h"
#include "ui/login/account_form.h"
#include "ui/login/creation_screen.h"
#include "ui/login/entry_view.h"
#include "ui/login/notice_layer_hook.h"
#include "ui/toolkit/ui_env.h"

namespace qv::core {
class WorldSession;
}
namespace qv::core::net {
class Operation;
struct AccountGrant;
}

namespace qv::ui {

// Set while the screen lives; steps posted for a screen that is gone see it
// cleared and do nothing.
using AliveToken = std::shared_ptr<std::atomic<bool>>;

// The progress screen shown before the account form (launcher check, game
// data preparation). Progress is in thousandths.
struct LoadingScreen {
    enum class Mode { Progress, Message, LoadingFailed, ConnectionFailed };
    Mode mode = Mode::Progress;
    int progress = 0;
    int cap = 1000;
    std::string caption;
    bool retry = false;
    bool redraw = false;
};

// The native layer of the character selection: its controls.
struct SelectionLayer {
    bool controlsShown = false;
};

// The native layer of the character creation: its preview and hair palette.
struct CreationLayer {
    bool previewReady = false;
    bool waiting = false;  // waits for the preview
    bool palette = false;  // shows the hair palette
};

// The one-shot answer of a takeover question: the first answer counts.
struct TakeoverAnswer {
    std::atomic<bool> answered{false};
    std::atomic<bool> value{false};
    std::mutex mutex;
    std::condition_variable changed;
    void give(bool answer);
};

// The question whether to push another device off the account.
struct LoginTakeoverNotice {
    LoginTakeoverNotice(std::string device, std::function<void(bool)> onAnswer)
        : deviceName(std::move(device)), answerCallback(std::move(onAnswer)) {}
    void answer(bool flag) {
        if (answerCallback) answerCallback(flag);
    }
    std::string deviceName;
    std::function<void(bool)> answerCallback;
};

// A character being made on the creation screen.
struct CharacterDraft {
    std::int32_t nation = 0;
    std::int32_t slot = 0;
    std::int32_t hairColour = 0;
};

// What the login screen asks of the program around it. Empty members are
// reported and skipped.
struct LoginHost {
    std::function<void(const std::string& account, const core::SecretString& credential)> saveAccount;
    std::function<void()> forgetAccount;
    // Launcher check: returns 0 when nothing is to be installed.
    std::function<int(const std::shared_ptr<core::net::Operation>&, int value,
                      const std::function<void(std::int64_t done, std::int64_t total)>&)>
        launcherCheck;
    // Prepares the game data on the calling worker; reports done/total/name.
    std::function<void(const std::shared_ptr<core::net::Operation>&,
                       const std::function<void(std::int64_t done, std::int64_t total, const std::string&)>&)>
        prepareGameData;
    std::function<bool()> start;
    std::function<void()> installer;
    std::function<void()> pendingUpdate;
    std::function<void(int, int, int)> launcherAction;
    std::function<void()> launcherClose;
    std::function<void()> exit;
    std::function<void()> openWebsite;
    std::function<void(core::WorldSession&)> sessionSetup;
    std::function<bool(std::int32_t zone)> zoneAvailable;
    std::function<void(const std::shared_ptr<core::WorldSession>&)> worldSessionHook;
    // The platform's start of the game UI; may throw.
    std::function<void(const std::shared_ptr<core::WorldSession>&, const std::string& loginData)> startWorld;
    std::function<void()> startFailed;
    // The character creation and nation requests of the open session.
    std::function<int(core::WorldSession&, int slot, const CharacterDraft&)> createCharacter;
    std::function<void(core::WorldSession&, int nation)> sendNationChoice;
    // Whether Caps Lock is on right now (the keyboard's toggle state).
    std::function<bool()> capsLockOn;
};

// The login, server and character selection screen: the state its network
// steps read and change. Every member is touched on the UI thread only;
// workers reach the screen through post().
class LoginScreen {
public:
    enum Stage { kLoading = 0, kAccount = 1, kServers = 2, kSelection = 3, kCreation = 4, kNation = 5, kNotice = 6 };

    // What a background step hands back to the UI thread.
    struct Outcome {
        std::function<void()> apply;    // the step completed and is still current
        std::function<void()> discard;  // it is no longer current: release what it made
        bool keepOperation = false;     // its connection lives on after apply
    };
    using Progress = std::function<void(const std::string&)>;
    using Work = std::function<Outcome(const std::shared_ptr<core::net::Operation>&, const Progress&, int generation)>;

    LoginScreen(UiEnv env, LoginHost host, core::net::LoginSettings settings = {});
    LoginScreen(const LoginScreen&) = delete;
    LoginScreen& operator=(const LoginScreen&) = delete;
    ~LoginScreen();

    // Starts a network step on a worker of its own under a new operation.
    void begin(const std::string& label, Work work);
    // Runs the step on the UI thread while the token is still set.
    void post(const AliveToken& token, UiEnv::Task step) const;
    void postDelayed(UiEnv::Task step, int milliseconds) const;

    void setStatus(std::string text);
    void setWaiting(int mode);
    void markStage(const std::string& name);
    void loginLog(const std::string& line);

    void dismissOverlays();
    void showAccount();
    void showServers();
    void showCharacters();
    void showCreate();
    void showNation();
    void showLoginNotice();
    void selectSlot(int step);
    // Brings the creation screen's hair fields in line with the draft.
    void syncHairFields(bool flag);
    // The account form's action handler (saved accounts and buttons).
    void accountAction(int index);
    void resetEntryView();
    void resetSceneView();
    // Refreshes the creation view after a hair field change.
    void updateCreationView();
    void connectionFailed();
    void loadingFailed();
    void launcherResult(int code);
    // The 3D scene's failure and readiness, and the preview's failure; the
    // latter returns true when it dealt with the text itself.
    void sceneFailure(const std::string& text);
    void reportSceneReady();
    bool previewFailure(const std::string& text);

    // Checks the typed account and password and builds the login packet of
    // this opcode; the caller wipes the buffer once it was sent.
    static std::vector<std::uint8_t> validateCredentials(std::uint8_t opcode, std::string_view account,
                                                         std::string_view password);

    // The player's text for a failure, and whether it already speaks of the password.
    static std::pair<std::string, bool> describeFailure(const std::exception_ptr& failure);

    const UiEnv& env() const noexcept { return env_; }
    const LoginHost& host() const noexcept { return host_; }
    const core::net::LoginSettings& settings() const noexcept { return settings_; }
    const AliveToken& aliveToken() const noexcept { return alive_; }

    // Screen state.
    bool active = true;
    bool blocked = false;
    int generation = 0;
    int stage = kAccount;
    std::shared_ptr<core::net::Operation> operation;
    std::optional<LoadingScreen> loadingScreen;
    std::optional<std::string> messageSurface;  // text of the message surface when it exists
    std::function<void(const std::string&)> nationErrorSink;
    std::function<void()> operationEndHook;
    std::function<void()> dismissHook;
    std::function<void()> refreshHook;
    bool pendingDismiss = false;
    std::string statusText;
    int waitingMode = 0;
    std::string lastFailureText;
    std::vector<std::string> loginLogLines;
    std::vector<std::string> stagesMarked;

    std::shared_ptr<core::net::AccountGrant> grant;
    std::shared_ptr<core::WorldSession> worldSession;
    int selectedServer = -1;
    int selectedSlot = -1;
    std::string leftCharacterName;  // the character the player left the world with
    bool rememberAccount = false;
    std::optional<CharacterDraft> draft;

    // The views the flow reaches; their hooks belong to the platform's view.
    AccountForm accountForm;
    CreationScreen creationScreen;
    EntryView entryView;
    std::function<void()> sceneViewReset = [] {};
    NoticeLayerHook noticeLayer;

    // The 3D login scene and the character preview, as their answers left them.
    bool sceneMode = false;        // the login runs inside the 3D scene
    int scenePhase = 0;
    int introCounter = 0;
    bool introPending = false;
    bool introReady = false;
    bool introFailed = false;
    std::function<void()> introContinuation;
    std::function<void()> introDoneHook;
    int previewCounter = 0;
    bool previewShown = false;     // the selection shows a 3D preview
    bool previewReady = false;
    bool controlsReady = false;
    bool selectionInput = true;
    // The native layers over the scene, while the platform's view shows them.
    std::optional<SelectionLayer> selectionLayer;
    std::optional<CreationLayer> creationLayer;
    bool creationOpen = false;
    int creationCounter = 0;       // grows with every creation screen opened
    bool entryEnabled = false;     // the entry surface's enter button
    std::function<void()> controlsHook;
    std::vector<std::array<int, 3>> irisStarts;
    bool sceneReady = false;       // the 3D scene answered ready
    bool heldStepRunning = false;  // a step held for the scene is running
    bool nationPanelReady = false;

    bool launcherDone = false;
    int updateState = -1;
    std::string pendingUpdateText;
    bool hostStepPending = false;

    std::unique_ptr<LoginTakeoverNotice> takeoverNotice;
    bool takeoverQuestionFlagged = false;

private:
    UiEnv env_;
    LoginHost host_;
    core::net::LoginSettings settings_;
    AliveToken alive_;
};

}  // namespace qv::ui
