#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bridge/port/jni_native_world.h"
#include "bridge/world/input_natives.h"
#include "bridge/scene/scene_bridge_port.h"
#include "core/guarded/guarded.h"
#include "platform/pc/gl/gl_surface.h"
#include "platform/pc/window/main_window.h"
#include "shell/pcshell/patch_services.h"
#include "shell/pcshell/dialog_surface.h"
#include "shell/pcshell/field_surface.h"
#include "shell/pcshell/shell_surfaces.h"
#include "shell/pcshell/text_target.h"
#include "shell/options/shell_options.h"
#include "shell/previews/preview_imports.h"
#include "shell/work/background_work.h"
#include "ui/gameui/game_ui_platform.h"
#include "ui/login/login_ui_platform.h"
#include "ui/toolkit/embedded_field.h"
#include "ui/toolkit/ui_env.h"
#include "ui/toolkit/viewport.h"

struct PcAssetManagerObject;

namespace pc {
struct WindowCallbacks;
}
namespace qv::core {
class PakAssetSource;
class PatchedAssetSource;
}  // namespace qv::core
namespace qv::native {
struct NativeApp;
}
namespace qv::render {
class CairoPlatform;
class DrawListReplayer;
}  // namespace qv::render
namespace qv::ui {
class ChatPanel;
class ConnectionNotice;
class GameUi;
class GraphicsOptimizationNotice;
class LauncherOptions;
class LoginUi;
class PreviewAssetSource;
class UiStudioPreview;
struct LoadingEntry;
}  // namespace qv::ui

namespace pcshell {

class LayeredAssets;
class PcAudio;
class PcGameData;
class PcPreferences;
class PcSecureStore;
class SurfaceHost;
class UiCompositor;

// The one object through which the portable core sees the PC as its
// platform. The normal run builds one per process, `start` gives it its
// services, `run` drives it, and its destructor shuts it down in a fixed
// order before any member goes.
//
// Entry points and their order: the constructor (options moved in; it starts
// no thread, opens no window, touches no file) -> start -> run -> the
// destructor (shutdown, then the members in reverse order). The world's life
// lies between enterWorld and leaveWorld, both on the UI thread: they alone
// make and end the game alive flag, the game background work, the game UI
// environment, the game UI controller with its world shell, and the native
// world.
//
// Threads: everything runs on the UI thread, except what callbacks handed to
// the core run elsewhere: they hold copies of the alive flags and background
// works, never the shell itself unless a flag guards them. `quitRequested`
// and the graphics probe's cancel and progress are atomics for that reason.
class PcShell final : public qv::ui::LoginUiPlatform, public qv::ui::SceneBridgePort, public qv::ui::GameUiPlatform {
public:
    using BackgroundWork = pcshell::BackgroundWork;

    explicit PcShell(ShellOptions&& options);
    ~PcShell() override;
    PcShell(const PcShell&) = delete;
    PcShell& operator=(const PcShell&) = delete;

    // A UI environment bound to an alive flag and a background work: its
    // posted tasks and toasts do nothing once the flag is false, and its
    // background jobs are counted in the work.
    qv::ui::UiEnv makeEnv(const qv::core::AliveFlag& alive, const std::shared_ptr<BackgroundWork>& work);

    // Gives the shell its services, window and GL surface; false with the
    // reason in `error` when it cannot. Runs once, on the main thread, which
    // is the UI thread from then on.
    bool start(std::string& error);
    // The main loop; returns 0 when it ends (window closed, or running cleared).
    int run();
    // Draws and presents one frame of the window: the 3D layer, the scene
    // copies, the replayed UI, the captures; true when a frame was presented.
    // Main thread only.
    bool frame();
    // The login host's surfaces, back to front; empty inside the world.
    std::vector<qv::ui::Surface*> loginSurfaces();
    // The start-up task of an automation script: ";" separates commands (an
    // empty one between two is kept, a last empty one is not).
    void runScript(const std::string& script);
    // Keeps an object alive for `turns` more turns of the main loop.
    void deferRelease(std::shared_ptr<void> holder, std::int32_t turns = 3);
    // Draw strategy: "direct" and "raster" stay, any other name is "textures".
    void setDrawStrategy(const std::string& name);
    // The 40 lower-case hexadecimal characters the server knows this
    // installation by: SHA-1 of a prefix and a UUID kept in the preferences.
    std::string deviceId();
    // The start cover of a game the launcher started, and its per-frame lift.
    void showStartCover();
    void liftStartCover();

    // Display modes (section "pc-display"): the stored choice, Alt+Enter, the
    // application at start, and the world view that follows the window.
    bool setDisplayMode(std::int32_t mode, std::int32_t width, std::int32_t height);
    void applyDisplayMode(std::int32_t mode, std::int32_t width, std::int32_t height);
    void toggleFullscreen();
    std::int32_t savedDisplayMode();
    void applyDisplayPrefs();
    void applyWorldView();

    // The UI Studio preview: its folder, its runtime and the registration file
    // through which the authoring tool finds this client.
    void startUiPreview();
    static std::string previewRegistrationRecord(std::int64_t pid, const std::string& program, const std::string& home);

    // The orderly tear-down; the destructor runs it before releasing any member.
    void shutdown();

    // The main window's wheel (120 per notch, positive away from the user):
    // in the world, to the surface under the pointer, else the camera zoom.
    void wheel(std::int32_t delta, std::int32_t x, std::int32_t y);
    // Logs "toast: " + text, shows it on the toast surface for the viewport
    // and density, and asks for a redraw; returns the hide task's id (0
    // before the toast surface exists).
    std::int32_t showToast(const std::string& text);
    // Gives the keyboard to a text target, or takes it away (null).
    void updateIme(TextTarget* target);
    // "LumoraQV[" + (name, or "Loading") + "] PID:" + process id; the launcher keeps its title.
    void setWindowTitle(const std::string& name);
    static std::u16string windowTitle(const std::string& stage);

    // --- qv::ui::LoginUiPlatform
    qv::ui::Studio& studio() override;
    std::shared_ptr<const qv::core::AssetSource> assets() override;
    qv::ui::Platform& platform() override;
    qv::ui::UiEnv env() override;
    qv::ui::Viewport viewport() override;
    qv::core::NativeWorldPort& nativeWorld() override;
    qv::core::AudioPort& audio() override;
    qv::core::GameDataPort& gameData() override;
    qv::core::PatchFiles& patchFiles() override;
    qv::core::PatchNet& patchNet() override;
    qv::core::PatchPlatform& patchPlatform() override;
    qv::core::SecureStore& secureStore() override;
    qv::ui::SceneBridgePort& sceneBridge() override;
    qv::ui::IntroViewHost introHost() override;
    qv::ui::ThroneHost throneHost() override;
    std::string contentVersion() override;
    void attachIntroView(qv::ui::IntroView* view) override;
    void detachIntroView() override;
    void attachThroneView(qv::ui::ThroneView* view) override;
    void detachThroneView() override;
    // A scene owner hands over the holder that keeps its scene alive: a bound
    // owner's slot is retired with it, any other holder goes three turns later.
    void retire(std::shared_ptr<qv::ui::SceneOwner> owner) override;
    void showField(const std::string& key, qv::ui::RectF rectangle, bool masked, float fontSize, std::int32_t textColor,
                   std::int32_t maxLength) override;
    void styleField(const std::string& key, const qv::ui::EmbeddedField& style) override;
    void hideField(const std::string& key) override;
    void setFieldValue(const std::string& key, std::int32_t value) override;
    std::string fieldText(const std::string& key) override;
    void setFieldText(const std::string& key, const std::string& text) override;
    std::int32_t openInput(qv::ui::TextInputRequest request) override;
    std::int32_t confirm(qv::ui::ConfirmRequest request) override;
    bool quitFromSelection() override;
    bool quitFromLauncher() override;
    bool quitForUpdate() override;
    bool quitApplication() override;
    bool openUrl(const std::string& address) override;
    void showSettings() override;
    void requestRedraw() override;
    bool patchingDisabled() override;
    std::string patchBaseUrl() override;
    std::string releaseListKey() override;
    std::uint32_t checkForUpdate(PatchProgress download, PatchProgress install) override;
    bool platformPatchInstall() override;
    void sendDeviceId(qv::core::net::WorldEntrySession& session) override;
    void log(const std::string& line) override;
    std::int32_t languageCode() override;
    bool capsLockOn() override;
    bool usesNativeUi() override;
    bool startedByLauncher() override;
    void launcherHandoff() override;
    void startWorld() override;

    // --- qv::ui::SceneBridgePort
    void copy(std::int32_t screen, bool hold, CopyDone done) override;
    void show(Payload payload) override;
    void hide() override;
    bool isShown() override;
    void requestFrame() override;
    std::int64_t nowMs() override;
    std::int32_t postDelayed(std::function<void()> task, std::int32_t delayMs) override;
    void cancelAll() override;

    // --- qv::ui::GameUiPlatform
    std::string versionText() override;
    qv::ui::Preferences& preferences() override;
    void* reservedHandle() override;
    qv::ui::WorldShellPlatform shell() override;
    std::uint64_t memoryStatus() override;
    float refreshRate() override;
    void afterFrame(std::function<void()> function) override;
    void slideIn(qv::ui::Surface& surface, float distance, std::int32_t durationMs) override;
    void closeDialog(std::int32_t id) override;
    void dismissDialog(std::int32_t id) override;
    void reservedAction() override;
    std::string embeddedText(const qv::ui::Surface* host) override;
    void setEmbeddedText(const qv::ui::Surface* host, const std::string& text) override;
    void showEmbeddedError(const qv::ui::Surface* host, const std::string& text) override;
    void removeEmbeddedField(const qv::ui::Surface* host) override;
    void embedStyledField(qv::ui::Surface* host, const qv::ui::EmbeddedField& field) override;
    bool reservedFlagA() override;
    bool reservedFlagB() override;
    bool reservedFlagC() override;
    void setBitmapPixels(std::int32_t bitmap, const std::vector<std::int32_t>& argb, std::int32_t width,
                         std::int32_t height) override;
    bool reservedTrue() override;
    qv::ui::Bitmap requestSceneImage(std::int32_t width, std::int32_t height, std::int32_t a, std::int32_t b) override;
    void setSceneImageOverlay(std::int32_t width, std::int32_t height, const std::vector<std::int32_t>& argb) override;
    qv::ui::Bitmap requestLookImage(const void* owner, const std::vector<std::int32_t>& appearance,
                                    const std::vector<std::int32_t>& identity, std::int32_t width,
                                    std::int32_t height) override;
    qv::ui::Bitmap requestPreviewImageB(const void* owner, std::int32_t a, std::int32_t b, std::int32_t width,
                                        std::int32_t height) override;
    qv::ui::Bitmap requestPreviewImageA(const void* owner, std::int32_t a, std::int32_t b, std::int32_t width,
                                        std::int32_t height) override;
    qv::ui::Bitmap requestPreviewSlotImage(std::int32_t index, const void* owner, std::int32_t width, std::int32_t height,
                                           const std::vector<std::int32_t>& request) override;
    qv::ui::Bitmap requestPreviewSlot0Image(const void* owner, std::int32_t width, std::int32_t height,
                                            const std::vector<std::int32_t>& request) override;
    qv::ui::Bitmap requestPreviewSlot3Image(std::int32_t argument, std::int32_t width, std::int32_t height,
                                            const qv::ui::PreviewDescription& description) override;
    bool previewSlot3Current() override;
    bool previewSlot0Current() override;
    bool guideOpen(const void* owner, qv::ui::GuideRect rectangle) override;
    void guideMove(const void* owner, qv::ui::GuideRect rectangle) override;
    qv::ui::GuideState guideState(const void* owner) override;
    void guideCommand(const void* owner, std::int32_t command) override;
    bool setClipboardText(const std::string& text) override;
    std::int64_t unixTimeMs() override;
    double nowSeconds() override;

private:
    friend struct PcShellProbe;  // tests reach the private state through it

    // The plain black cover of a game started by the launcher.
    class StartCover final : public qv::ui::Surface {
    public:
        void onDraw(qv::ui::Canvas& canvas) override;
        bool onTouchEvent(const qv::ui::TouchEvent& event) override;
    };

    // The text target that gives the keyboard to the game's chat input
    // line; it owns no text and forwards to the chat panel.
    class ChatLine final : public TextTarget {
    public:
        explicit ChatLine(PcShell& shell) : shell_(shell) {}
        void input(std::uint32_t codePoint) override;
        bool key(std::int32_t virtualKey, bool ctrl, bool shift) override;
        qv::ui::RectF caretRect() override;
        void setFocused(bool focused) override;
        bool focused = false;

    private:
        qv::ui::ChatPanel* panel() const;
        PcShell& shell_;
    };

    // The image of an answered scene copy: a bitmap of the drawing platform,
    // released through it when the last payload reference goes.
    struct BridgeBitmap {
        std::int32_t handle = 0;
        std::int32_t width = 0;
        std::int32_t height = 0;
    };

    // A scene image the game UI asked for, refreshed from the engine's render.
    struct SceneImageHolder {
        std::shared_ptr<void> image;
        const void* owner = nullptr;
        std::int32_t parameters[5] = {};
        std::int64_t changes = 0;
    };
    // Counts a change when it held anything, then forgets image, key and values.
    static void resetImageHolder(SceneImageHolder& holder);
    // Drops the image and clears the first two values; key and count stay.
    static void dropHeldImage(SceneImageHolder& holder);
    static SceneImageHolder countedHolder() {
        SceneImageHolder holder;
        holder.changes = 1;
        return holder;
    }
    struct SceneImages {
        SceneImageHolder look = countedHolder();
        SceneImageHolder previewB = countedHolder();
        SceneImageHolder previewA = countedHolder();
        SceneImageHolder previewSlots[4];
        SceneImageHolder scene;
    };

    // The intro view or character-scene view a scene host slot serves.
    struct SceneHostSlot {
        qv::ui::IntroView* introView = nullptr;
        qv::ui::ThroneView* throneView = nullptr;
        bool created = false;
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::shared_ptr<qv::ui::SceneOwner> owner;
        std::int32_t countdown = 0;  // retired copies only
    };
    struct SceneHosts {
        std::function<void(const std::string&)> log;
        SceneHostSlot slots[2];
        std::vector<SceneHostSlot> retired;
    };
    // A copy of the scene that the bridge port still owes its requester.
    struct PendingCopy {
        bool sceneScreen = false;
        bool hold = false;
        CopyDone done;
    };

public:
    // The own-vitals frame being moved: pressed and held still for a second,
    // then dragged; the offset is kept in the preferences on release.
    struct OwnVitalsDrag {
        std::int32_t identity[5] = {};
        float liveX = 0;
        float liveY = 0;
        float pressX = 0;
        float pressY = 0;
        float grabX = 0;
        float grabY = 0;
        double pressTime = 0;
        bool dragging = false;
        bool armed = false;
        bool moved = false;
        float savedX = 0;
        float savedY = 0;

        // Moves an armed drag with the pointer (window pixels, ms).
        void track(const qv::native::OwnVitalsInfo& info, float x, float y, double now);
        // Ends the drag; the saved offset stays.
        void reset() { dragging = armed = moved = false; }
    };

    // Left-button events (action 0 press, 1 release, 2 move, other: cancel),
    // in client pixels.
    void mouse(std::int32_t action, std::int32_t x, std::int32_t y);
    // One key message: the virtual key, down or up, the modifiers, an
    // auto-repeat of a held key.
    void key(std::int32_t virtualKey, bool down, bool ctrl, bool shift, bool repeat);
    // The PC cursors into the platform's slots, once per shell.
    void loadCursors();
    // The window procedure's callbacks bound to the shell: size, mouse,
    // characters, keys and their repeat state, focus, minimise, close, paint.
    pc::WindowCallbacks windowCallbacks();

private:
    struct HotbarGrab {
        std::int32_t kind = 0;  // 0 none
        std::int32_t lastX = 0;
        std::int32_t lastY = 0;
    };

    // A text field embedded in a game panel, by its host surface.
    struct EmbeddedEntry {
        std::unique_ptr<FieldSurface> field;
        qv::ui::EmbeddedField style;
    };

    // The world's frames counted and measured between two graphics ticks.
    struct GraphicsDebugWindow {
        std::int64_t frames = 0;
        double startMs = 0;
    };

    struct NativeWorldDeleter {
        void operator()(qv::native::NativeApp* app) const;
    };

    // The replayers, the toast, the two surface hosts and the bridge
    // surface's hand-over (start; kept when already made).
    void buildUiLayers();
    // The size callback's note for the resize step.
    void noteResize(std::int32_t width, std::int32_t height);
    // The display-settings bundle's second hook: the saved mode and size.
    void displaySettings(std::int32_t& mode, std::int32_t& width, std::int32_t& height);
    // A pointer event that no surface took, to the 3D world.
    void worldTouch(const qv::ui::TouchEvent& event);

    // Hands the scene bridge's ready continuation on each time the held
    // screen was drawn (the bridge surface's onDrawn).
    void wireBridgeSurface();

    // The frame routine's steps (frame.cpp).
    void resizeStep();
    void inputStep();
    void stateStep();
    void importEngineImages();
    // The preview renders' importers (engine_images.cpp), each once per frame.
    void importCapePreview();
    void importPreviewSlots();
    void importPreviewA();
    void importPreviewB();
    void importPreviewC();
    void cliptraceStep();
    void warmUpCounters(const SurfaceHost& host);
    void replayUi(const SurfaceHost& host, std::int32_t width, std::int32_t height);
    void captureStep(std::int32_t width, std::int32_t height);
    void hitchLog(double interval, const SurfaceHost& host);
    void finishCopies(bool afterUi, std::int32_t width, std::int32_t height);
    void drawSceneHosts(std::int32_t width, std::int32_t height);
    bool loadingCoverVisible() const;
    bool isLoadingScreen(const qv::ui::Surface* surface) const;
    bool holdsEngineImages() const;
    std::int32_t worldFpsLimit() const;
    std::vector<qv::ui::Surface*> gameSurfaces();

    // Input (mouse.cpp, keyboard.cpp, own_vitals.cpp).
    bool viewToggle(std::int32_t virtualKey, bool down, bool shift, bool repeat);
    void worldKey(std::int32_t virtualKey, bool down, bool ctrl, bool shift, bool repeat);
    void worldEscape();
    void loginKey(std::int32_t virtualKey, bool down, bool repeat);
    void unhandledKey(std::int32_t virtualKey);
    void closeLauncherOptions();
    void stopAutoForward();
    bool worldSideMouse(const qv::ui::TouchEvent& event, std::int32_t x, std::int32_t y);
    std::int32_t lootBoxAt(float x, float y) const;
    std::int32_t groundClickCount();
    void continuousAttack();
    bool ownVitalsDrag(const qv::ui::TouchEvent& event, SurfaceHost& host);
    bool ownVitalsFrame(qv::native::OwnVitalsInfo& info);
    void loadOwnVitalsOffset();
    void applyOwnVitalsOffset();

    // Dialogs and fields (text_entry.cpp).
    std::int32_t storeDialog(std::unique_ptr<DialogSurface> dialog);
    void dropDialog(std::int32_t id);
    DialogSurface* topDialog();
    FieldSurface* loginField(const std::string& key);
    void loginSubmit(FieldSurface& field);
    FieldSurface* embeddedField(const qv::ui::Surface* host);

    // Entering and leaving the world (UI thread).
    void enterWorld(bool fakeSession);
    void leaveWorld(bool withReason, const char* reason);
    // Asks "Return to character selection?" and leaves on confirmation.
    void confirmLeaveWorld();
    void endSelectionWalk();
    void releaseHeldInput(bool keepAutoForward);
    void dropDialogsSilently(const std::set<std::int32_t>& ids);
    void releaseDemoThrone();
    void graphicsDebugTick(const std::shared_ptr<GraphicsDebugWindow>& window);
    void resetSceneImages();
    // Preview renderer A or B for an owner key (slots 36 and 37).
    qv::ui::Bitmap keyedPreview(bool rendererA, const void* owner, std::int32_t a, std::int32_t b, std::int32_t width,
                                std::int32_t height);
    void retireSceneSlot(int slot);
    void releaseRetiredSceneHosts(bool all);
    void requestLoopEnd();
    std::string localRootOrEmpty() const;

    // Start-up and the main loop.
    void fitLauncherWindow();
    // The settings windows' display hooks: back end, sizes, current mode, apply.
    void registerDisplayHooks();
    void showFirstFrame();
    bool previewOptedIn();
    std::string graphicsSettingsLine();
    void step(const std::shared_ptr<std::vector<std::string>>& commands);
    void demoRankMonuments(std::int32_t x, std::int32_t z, std::int32_t zone);
    // Steps 3 to 5 of a loop turn: retired scenes detached when due, deferred
    // releases counted down, retired surfaces deleted.
    void endOfTurnReleases();
    bool paceWorldFrame();
    std::int32_t frameRateLimit();

    std::unique_ptr<StartCover> startCover_;
    std::unique_ptr<qv::ui::ConnectionNotice> connectionNotice_;
    double startCoverShownMs_ = 0;
    SceneImages sceneImages_;
    PreviewImports previews_;
    // True from construction to shutdown: timed work of the ports (slides)
    // that outlives neither the shell nor its shutdown.
    qv::core::AliveFlag shellAlive_ = std::make_shared<std::atomic<bool>>(true);
    bool worldViewInBackground_ = false;
    std::function<void()> afterLeave_;
    std::int64_t startupWarmFrames = 0;
    std::int64_t visibleWarmMenus = 0;
    bool postWarmArmed_ = false;
    std::int32_t postWarmFramesLeft_ = 0;
    std::int64_t postWarmFrames = 0;
    std::int64_t postWarmMenuFrames = 0;
    ShellOptions options_;
    std::string dataRoot_;
    std::string strategy_ = "textures";
    float uiScale = 1.0f;
    std::unique_ptr<PcPreferences> preferences_;
    std::unique_ptr<PcSecureStore> secureStore_;
    std::shared_ptr<const qv::core::AssetSource> baseAssets_;
    std::shared_ptr<qv::core::PakAssetSource> pack_;
    std::unique_ptr<UpdateChecker> updateChecker_;
    std::shared_ptr<const qv::core::AssetSource> assets_;
    std::shared_ptr<qv::core::PatchedAssetSource> patchedAssets_;
    std::shared_ptr<LayeredAssets> layeredAssets_;
    std::shared_ptr<qv::ui::PreviewAssetSource> previewAssets_;
    std::unique_ptr<qv::ui::UiStudioPreview> uiPreview_;
    std::string previewRegistrationPath_;
    std::unique_ptr<qv::render::CairoPlatform> platform_;
    std::unique_ptr<qv::ui::Studio> studio_;
    std::unique_ptr<PcAudio> audio_;
    std::unique_ptr<PcGameData> gameData_;
    std::unique_ptr<PcPatchPlatform> patchPlatform_;
    PcPatchFiles patchFiles_;
    std::shared_ptr<PcAssetManagerObject> assetManager_;
    PcPatchNet patchNet_;
    bool patchEnabled_ = false;
    qv::shell::JniNativeWorld nativeWorldPort_;
    qv::ui::UiEnv loginEnv_;
    qv::ui::UiEnv gameEnv_;
    qv::ui::Viewport viewport_;
    qv::core::AliveFlag loginAlive_;
    qv::core::AliveFlag gameAlive_;
    std::shared_ptr<BackgroundWork> loginWork_;
    std::shared_ptr<BackgroundWork> gameWork_;
    pc::GlSurface glSurface_;
    std::unique_ptr<UiCompositor> compositor_;
    std::unique_ptr<qv::render::DrawListReplayer> gpuReplayer_;
    std::unique_ptr<qv::render::DrawListReplayer> rasterReplayer_;
    std::int32_t replayedItems_ = 0;
    double replayMs_ = 0;
    std::unique_ptr<SurfaceHost> loginHost_;
    std::unique_ptr<SurfaceHost> gameHost_;
    std::unique_ptr<qv::ui::LoginUi> loginUi_;
    std::unique_ptr<qv::ui::LauncherOptions> launcherOptions_;
    std::map<std::string, std::unique_ptr<FieldSurface>> loginFields;
    std::vector<std::string> loginFieldOrder_;
    std::vector<std::unique_ptr<qv::ui::Surface>> retiredFields_;
    std::map<std::int32_t, std::unique_ptr<qv::ui::Surface>> dialogs;
    std::set<std::int32_t> worldDialogs;
    std::vector<std::unique_ptr<qv::ui::Surface>> retired;
    std::int32_t nextDialogId = 1;
    std::unique_ptr<ToastSurface> toast_;
    BridgeSurface bridgeSurface_;
    Payload heldBridgePayload_;
    std::set<std::int32_t> postedBridgeTasks_;
    std::vector<PendingCopy> pendingCopies_;
    SceneHosts sceneHosts_;
    std::vector<std::function<void()>> frameDeferred_;
    TextTarget* focusedTarget = nullptr;
    ChatLine chatLine_{*this};
    bool enterConsumed = false;
    bool gmRun = false;
    bool syntheticInput = false;
    std::vector<std::string> screenshotQueue;
    std::atomic<bool> quitRequested_{false};
    bool running_ = false;
    bool redrawRequested = true;
    bool continuous_ = false;
    bool keyRepeat = false;
    std::int32_t forcedFrames_ = 0;
    bool handoffInProgress_ = false;
    std::unique_ptr<qv::ui::GraphicsOptimizationNotice> messageNotice_;
    std::thread handoffThread_;
    std::atomic<std::uint8_t> probeCancel_{0};
    std::atomic<std::int32_t> probeProgress_{0};
    std::string phaseLabel_;
    std::int32_t warmCaptureRemaining_ = 0;
    std::int32_t warmCaptureSequence_ = 0;
    double previousFrameStart_ = 0;
    bool lastLoadingCover_ = false;
    double frameMs_ = 0;
    double uiMs_ = 0;
    double sceneMs_ = 0;
    double frameDeadline_ = 0;
    std::int32_t swapInterval_ = 1;
    std::int64_t framesPresented_ = 0;
    std::int64_t windowStateGeneration_ = 0;
    std::int32_t worldState_ = 0;
    std::unique_ptr<qv::ui::GameUi> gameUi_;
    std::unique_ptr<qv::native::NativeApp, NativeWorldDeleter> nativeWorld_;
    std::unique_ptr<qv::ui::ThroneView> walkView_;
    std::shared_ptr<qv::ui::LoadingEntry> walkState_;
    double walkStart_ = 0;
    bool fakeSession_ = false;
    std::atomic<bool> leaving_{false};  // read by the world shell's workers
    bool lastWorldFrameDrawn_ = false;
    bool autoForward = false;
    std::string cliptraceFile_;
    std::string cliptraceSamples_;
    std::int32_t cliptraceSampleCount_ = 0;
    double cliptraceStart_ = 0;
    double cliptraceDeadline_ = 0;
    bool cursorsLoaded_ = false;
    bool backgrounded = false;
    OwnVitalsDrag ownVitalsDrag_;
    bool ownVitalsOffsetLoaded_ = false;
    bool windowMinimised_ = false;
    bool leftHeld_ = false;
    bool windowFocused_ = true;
    bool lootPress = false;
    std::set<std::int32_t> heldEngineKeys;
    std::int32_t viewFlags = 0;
    bool hoverTipBound_ = false;
    bool ctrlHeld = false;
    bool shiftHeld = false;
    bool skillBarDoubleClickPending_ = false;
    HotbarGrab hotbarGrab;
    std::set<std::int32_t> heldTurnKeys;
    std::map<const qv::ui::Surface*, EmbeddedEntry> embeddedFields;
    std::unique_ptr<qv::ui::ThroneView> heldSelectionScene_;
    std::int32_t lastCrashStage_ = -999;
    std::int32_t pendingResizeWidth_ = 0;   // noted by the size callback, taken by the resize step
    std::int32_t pendingResizeHeight_ = 0;
    std::int32_t worldFpsLimit_ = 60;

    // Further state the main loop, the window callbacks and the keyboard keep.
    std::int32_t heldMovementKeys_ = 0;
    std::uint8_t keyLatch_ = 0;
    std::vector<std::pair<std::shared_ptr<void>, std::int32_t>> deferredReleases_;
    std::int64_t resizeEvents_ = 0;
    std::int64_t loopTurns_ = 0;
    std::shared_ptr<std::vector<std::string>> scriptCommands_;
};

}  // namespace pcshell
