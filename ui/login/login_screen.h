#pragma once

// The login flow controller: every screen before the world, one step at a
// time (the step numbers are fixed: other code compares against them).
//
//   entry points        continueStartup (shell start, login UI start, back)
//                       -> showLauncher -> probe ........ launcher_steps.cpp
//                       -> showAccount -> authenticateAccount ... account_form.cpp
//                                            authentication.cpp (worker, takeover)
//                       -> showLoginNotice / showServers / characters (later steps)
//   operation mechanism begin -> worker -> Outcome posted back ... login_runner.cpp
//   scene holds         holdForScene, ensureIntro, stopIntro ..... scene_holds.cpp
//   step clean-up       clearStep, surfaces, retire ............. login_screen.cpp
//
// Threads: every method runs on the UI thread. Background work runs on the
// environment's worker, touches only its operation, its captures and the
// progress callback, and comes back as posted tasks guarded twice: by
// `alive` (the screen is gone) and by `operationGeneration` with `active`
// (the result was superseded or the UI stopped).

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/guarded/guarded.h"
#include "core/secure/wipe.h"
#include "protocol/login/login_settings.h"
#include "ui/login/account_form.h"
#include "ui/login/creation_screen.h"
#include "ui/login/entry_view.h"
#include "ui/login/login_host.h"
#include "ui/login/notice_layer_hook.h"
#include "ui/toolkit/measured_paint.h"
#include "ui/toolkit/notice_art.h"
#include "ui/toolkit/ui_env.h"

namespace qv::core {
class AssetSource;
class WorldSession;
}  // namespace qv::core
namespace qv::core::net {
class Operation;
struct AccountGrant;
}  // namespace qv::core::net

namespace qv::ui {

class ClassicLauncher;
class LoadingScreen;
class LoginNativeLayer;
class LoginTakeoverNotice;
class Platform;
class Studio;
class Surface;
struct NativeControl;
struct Viewport;

// Set while the screen lives; steps posted for a screen that is gone see it
// cleared and do nothing.
using AliveToken = core::AliveFlag;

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

// A character being made on the creation screen.
struct CharacterDraft {
    std::int32_t nation = 0;
    std::int32_t slot = 0;
    std::int32_t hairColour = 0;
};

// The character-screen requests of the open session, until the session
// carries them itself; each may throw.
struct CharacterRequests {
    std::function<void(core::WorldSession&)> sessionSetup;
    std::function<void(const std::shared_ptr<core::WorldSession>&)> worldSessionHook;
    std::function<int(core::WorldSession&, int slot, const CharacterDraft&)> createCharacter;
    std::function<void(core::WorldSession&, int nation)> sendNationChoice;
};

// Binds the widgets of an account form screen to their roles (rows and names
// by their index after the prefix); every button with an action number calls
// onCommand with it, the remember toggle 11. StudioError "Lumora login
// controller binding missing" without the account, password, remember and
// status widgets; a row index that is not a number is the authored screen's
// fault ("invalid stoi argument", "stoi argument out of range").
LumoraAccountControls bindLumoraAccount(LoginNativeLayer& layer, const std::function<void(std::int32_t)>& onCommand);

class LoginScreen {
public:
    enum Step : std::int32_t {
        kLauncher = 0,
        kAccount = 1,
        kServers = 2,
        kCharacters = 3,
        kCreation = 4,
        kNation = 5,
        kNotice = 6,
    };

    // What a background operation returns to the UI thread: `apply` runs when
    // the result is still current, `stale` otherwise (on the worker when the
    // screen is gone). keepOperation leaves the operation open (a connection
    // handed on to the next step).
    struct Outcome {
        std::function<void()> apply = [] {};
        std::function<void()> stale = [] {};
        bool keepOperation = false;
    };
    using Progress = std::function<void(const std::string&)>;
    using Work = std::function<Outcome(const std::shared_ptr<core::net::Operation>&, const Progress&, int generation)>;

    // Throws std::runtime_error "Login control assets missing" when
    // live/login-controls.json is missing or not one JSON document.
    LoginScreen(Platform* platform, const core::AssetSource* assets, Studio* studio, UiEnv env,
                const Viewport* viewport, LoginHost host, core::net::LoginSettings settings = {});
    LoginScreen(const LoginScreen&) = delete;
    LoginScreen& operator=(const LoginScreen&) = delete;
    ~LoginScreen();

    // ---- the operation mechanism (login_runner.cpp)

    // Closes any previous operation and starts `work` on the worker under a
    // new one; busy until the outcome is back.
    void begin(const std::string& status, Work work);
    // Runs the task on the UI thread while the screen is still alive.
    void post(UiEnv::Task task) const;
    std::int32_t postDelayed(UiEnv::Task task, std::int32_t milliseconds) const;
    static void postIf(const UiThreads& threads, const AliveToken& alive, UiEnv::Task task);
    // The UI end of a failed operation: the error on the status line, or on
    // the launcher step the launcher's failure display.
    void failOperation(int generation, const std::exception_ptr& failure);

    void setBusy(bool busy);
    // The status routing: the launcher's line on step 0, the nation panel's on
    // step 5, else the bound status label.
    void setStatus(const std::string& text);
    void dismissOverlays();
    void logEntryStage(const std::string& phase);
    // A line of the debug log through the host.
    void log(const std::string& line) const { callHost(host_.log, "LoginHost.log", line); }
    void discardGrant();

    // ---- scene holds and the intro scene (scene_holds.cpp)

    bool holdForScene(std::int32_t kind, std::function<void()> step);
    void ensureIntro();
    void stopIntro();
    void stopSelectionScene();
    void sceneFailed(const std::string& reason);
    void sceneReady();

    // ---- launcher check (launcher_steps.cpp)

    void continueStartup();
    void showLauncher();
    void probe(bool autoStart);
    void showPatchReady(std::int32_t kind);
    void openWebsite();
    // On the worker: prepares the game data with the launcher's progress;
    // throws GameDataFailure.
    void prepareGameData(const std::shared_ptr<core::net::Operation>& operation, int generation);
    void placeLauncher();
    // LauncherUnavailable, and ProtocolError codes 1, 3 and 4.
    static bool isServiceUnavailable(const std::exception_ptr& failure);
    // The background operations of the probe.
    static std::uint16_t checkLauncherVersion(const std::string& host, std::uint32_t port,
                                              const std::shared_ptr<core::net::Operation>& operation,
                                              const core::net::LoginSettings& settings);
    static void probeLoginService(const std::shared_ptr<core::net::Operation>& operation,
                                  const core::net::LoginSettings& settings);

    // ---- account form and authentication (account_form.cpp, authentication.cpp)

    void showAccount();
    // What the world hands over before it is left: the grant and where to
    // return to (host, port, session label, character), run by the next
    // `showAccount`. A null grant only forgets what was pending.
    void onCharacterSelect(std::shared_ptr<core::net::AccountGrant> grant, std::string host, std::int32_t port,
                           std::string sessionLabel, std::string characterName);
    // Forgets the prepared return; its grant is wiped.
    void dropPendingSelect();
    // After the world was left without a follow-up: why the session ended
    // ("Session closed." without a reason), and the flow starts again.
    void showSessionClosed(bool withReason, const char* reason);
    void refreshSavedPage();
    void chooseSavedAccount(std::uint32_t index);
    void onAccountCommand(std::int32_t command);
    void authenticateAccount();
    // Asked on the worker by the game server login; blocks only the worker
    // and ends within 150 ms with "Cancelled." once the operation closes.
    static bool confirmTakeover(LoginScreen* screen, const UiThreads& threads, const AliveToken& alive,
                                const std::shared_ptr<core::net::Operation>& operation, const std::string& account);
    bool confirmTakeover(const std::shared_ptr<core::net::Operation>& operation, const std::string& account);
    // The player's text for an exception of a login operation.
    static std::string describeLoginError(const std::exception_ptr& failure, core::protocol::MaintenanceLanguage language);
    static std::string loginResultText(std::int32_t code);

    // ---- text fields (account_form.cpp)

    void placeField(const std::string& name, LoginNativeLayer& layer, const NativeControl& widget, bool masked,
                    float textSize, std::uint32_t colour, std::int32_t maxLength);
    void relayout();

    // ---- the steps after the account form (grown by their own steps)

    void showLoginNotice();
    void showServers();
    void showCharacters();
    void showCreate();
    void showNation();
    void selectSlot(int step);
    void syncHairFields(bool write);
    void resetEntryView();
    void resetSceneView();
    void updateCreationView();
    // On the PC the selection goes on without its 3D preview; true when the
    // text was dealt with.
    bool previewFailure(const std::string& text);

    // ---- life of the login UI

    // The login UI starts (again) or stops: the Escape and back handling of the login screens.
    void start();
    void stop();
    void back();

    // ---- step clean-up and the shown surfaces (login_screen.cpp)

    void clearStep();
    // Marks the login layers for drawing again.
    void nativeLayers();
    // The screen's shown surfaces, bottom first.
    void surfaces(std::vector<Surface*>& out) const;
    // Moves a closed surface out of sight; it is destroyed by a later UI task
    // (never inside one of its own callbacks).
    void retire(std::unique_ptr<Surface> surface);

    const UiEnv& env() const noexcept { return env_; }
    const LoginHost& host() const noexcept { return host_; }
    const core::net::LoginSettings& settings() const noexcept { return settings_; }
    const AliveToken& aliveToken() const noexcept { return alive_; }
    Platform* platform() const noexcept { return platform_; }
    Studio* studio() const noexcept { return studio_; }
    const Viewport* viewport() const noexcept { return viewport_; }
    MeasuredPaint& measuredPaint() { return measuredPaint_; }
    const ControlArt& loginControls() const { return loginControls_; }

    // ---- state (UI thread)

    std::int32_t step = kLauncher;
    int operationGeneration = 0;
    std::int32_t selectedIndex = 0;
    bool active = true;
    bool busy = false;
    bool launcherReady = false;
    bool restartOnResume = false;  // stopped by the world: the next start restarts the flow
    std::int64_t entryStartMs = -1;
    bool entryFlags[2] = {false, false};
    std::string pendingPlatformAction;
    std::string status;

    std::unique_ptr<ClassicLauncher> launcher;
    std::unique_ptr<LoginNativeLayer> accountLayer;
    std::unique_ptr<LoadingScreen> loadingScreen;
    std::unique_ptr<LoginTakeoverNotice> overlay;
    std::vector<std::shared_ptr<NativeControl>> dimmedControls;
    std::vector<std::string> platformFieldIds;
    std::shared_ptr<NativeControl> statusLabel;
    std::shared_ptr<NativeControl> rememberToggle;
    bool accountFormShown = false;
    bool introShown = false;
    bool selectionSceneShown = false;
    bool nationShown = false;
    bool introReady = false;
    bool introFailed = false;
    bool runningHeldStep = false;
    bool holdPending = false;
    bool connectingShown = false;
    std::int32_t heldKind = 0;
    std::int32_t updateAction = -1;
    std::function<void()> afterIntro;
    std::shared_ptr<core::net::Operation> operation;
    std::shared_ptr<core::net::AccountGrant> grant;
    // The prepared return to character selection, run once by `showAccount`,
    // and the grant it holds until then.
    std::function<void()> afterAccount;
    std::shared_ptr<core::net::AccountGrant> pendingSelectGrant;
    int introGeneration = 0;
    int throneGeneration = 0;
    std::shared_ptr<NativeControl> accountField;
    std::shared_ptr<NativeControl> passwordField;
    LumoraAccountControls accountControls;
    std::vector<std::string> savedNames;
    std::uint32_t savedPage = 0;
    std::uint32_t savedSelected = 0;

    // ---- the character screens and the world entry (grown by their own steps)

    std::shared_ptr<core::WorldSession> session;
    std::optional<CharacterDraft> draft;
    bool selectionReady = false;  // the selection scene answered
    bool controlsReady = false;
    bool listOnly = false;
    bool nameFieldShown = false;
    bool selectionInput = true;
    std::optional<SelectionLayer> selectionLayer;
    std::optional<CreationLayer> creationLayer;
    bool creationOpen = false;
    int creationCounter = 0;  // grows with every creation screen opened
    bool entryEnabled = false;
    std::function<void()> controlsHook;
    std::vector<std::array<int, 3>> irisStarts;
    bool nationPanelReady = false;
    std::string leftCharacterName;  // the character the player left the world with
    CharacterRequests characterRequests;
    CreationScreen creationScreen;
    EntryView entryView;
    std::function<void()> sceneViewReset = [] {};
    NoticeLayerHook noticeLayer;
    std::function<void(const std::string&)> noticeStatusSink;

private:
    void finishOperation(int generation, const std::shared_ptr<core::net::Operation>& operation,
                         const Outcome& outcome);
    void wireLauncher();
    void launcherStart();
    void launcherReadyStep(bool autoStart);
    void rebuildAccountLater();
    void startAuthentication(const std::string& statusText, const std::string& account, core::SecretString password,
                             bool remember, core::SecretString rememberCopy);

    Platform* platform_;
    const core::AssetSource* assets_;
    Studio* studio_;
    UiEnv env_;
    const Viewport* viewport_;
    LoginHost host_;
    core::net::LoginSettings settings_;
    MeasuredPaint measuredPaint_;
    ControlArt loginControls_;
    std::vector<std::unique_ptr<Surface>> retired_;
    // Cleared first by the destructor: queued callbacks become no-ops.
    AliveToken alive_;
};

}  // namespace qv::ui
