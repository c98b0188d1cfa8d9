#include "shell/pcshell/pc_shell.h"

#include <GLES3/gl3.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "assets/pack/pak_asset_source.h"
#include "assets/source/layered_assets.h"
#include "assets/source/patched_asset_source.h"
#include "assets/source/pc_asset_manager.h"
#include "assets/source/pc_game_data.h"
#include "audio/engine/pc_audio.h"
#include "bridge/world/native_world.h"
#include "core/diag/clock.h"
#include "core/diag/log.h"
#include "platform/pc/desktop/clipboard.h"
#include "platform/pc/desktop/links.h"
#include "platform/pc/process/process.h"
#include "platform/pc/tasks/task_queue.h"
#include "platform/pc/text/text_conversion.h"
#include "platform/pc/window/main_window.h"
#include "prefs/pc_store/pc_preferences.h"
#include "prefs/vault/pc_secure_store.h"
#include "shell/pcshell/surface_host.h"
#include "shell/pcshell/ui_compositor.h"
#include "ui/gameui/game_ui.h"
#include "ui/login/login_ui.h"
#include "ui/login/notices.h"
#include "ui/settings/launcher_options.h"
#include "ui/studio/studio.h"
#include "ui/studio/ui_studio_preview.h"
#include "ui/toolkit/cairo/cairo_platform.h"
#include "ui/toolkit/cairo/replayer.h"
#include "ui/toolkit/canvas.h"
#include "ui/toolkit/paint.h"

// Call flow: the normal run constructs the shell -> start -> run -> the
// destructor, which runs `shutdown` before any member is released. The port
// operations run on the UI thread whenever the login or the game UI calls
// them; those that later parts of the shell build report themselves as
// skipped callbacks and answer their zero value until then.
namespace pcshell {
namespace {

constexpr std::int32_t kBuildNumber = 475;
constexpr std::int32_t kLoginWorkWaitMs = 1500;

// The shell's services exist once `start` made them.
template <class Service>
Service& started(const std::unique_ptr<Service>& service, const char* name) {
    if (!service) throw std::logic_error(std::string("PcShell: ") + name + " is made by the start");
    return *service;
}

void pending(const char* place) { qv::core::reportEmptyCallback(place); }

}  // namespace

void PcShell::NativeWorldDeleter::operator()(qv::native::NativeApp* app) const { qv::native::destroyWorld(app); }

void PcShell::StartCover::onDraw(qv::ui::Canvas& canvas) {
    qv::ui::Paint paint(0);
    paint.flags = qv::ui::draw_list::kFilterBitmap;  // not anti-aliased
    paint.color = 0xFF000000;
    canvas.drawRect({0, 0, static_cast<float>(width), static_cast<float>(height)}, paint);
}

bool PcShell::StartCover::onTouchEvent(const qv::ui::TouchEvent& /*event*/) { return true; }

PcShell::PcShell(ShellOptions&& options)
    : options_(std::move(options)),
      loginAlive_(std::make_shared<std::atomic<bool>>(true)),
      gameAlive_(std::make_shared<std::atomic<bool>>(false)),
      loginWork_(std::make_shared<BackgroundWork>()),
      gameWork_(std::make_shared<BackgroundWork>()) {
    options = ShellOptions{};
    // "0" switches patching off for any install; any other value, the empty
    // one included, switches it on; without the variable packaged installs patch.
    if (const char* patch = std::getenv("MOBILEQV_PC_PATCH"); patch != nullptr) {
        patchEnabled_ = std::string(patch) != "0";
    } else {
        patchEnabled_ = options_.packaged;
    }
}

PcShell::~PcShell() {
    try {
        shutdown();
    } catch (const std::exception& error) {
        pc::debugLog(std::string("Kapanış hatası: ") + error.what());
    } catch (...) {
        pc::debugLog("Kapanış hatası: ?");
    }
}

void PcShell::shutdown() {
    shellAlive_->store(false);
    quitRequested_.store(true);
    running_ = false;
    qv::native::stopZoneWarmup();
    probeCancel_.store(1);
    if (handoffThread_.joinable() && handoffThread_.get_id() != std::this_thread::get_id()) handoffThread_.join();
    uiPreview_.reset();
    if (!previewRegistrationPath_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(previewRegistrationPath_, ignored);
        previewRegistrationPath_.clear();
    }
    if (!loginUi_) return;  // a start that failed early: nothing below was made
    if (worldState_ == 1) {
        running_ = false;
        leaveWorld(false, nullptr);
    }
    loginAlive_->store(false);
    loginWork_->await(kLoginWorkWaitMs);
    releaseDemoThrone();
    loginUi_->onDestroy();
    retireSceneSlot(0);
    retireSceneSlot(1);
    releaseRetiredSceneHosts(true);
    loginUi_.reset();
    uiThreadRegistry().drain();
    launcherOptions_.reset();
    loginFields.clear();
    loginFieldOrder_.clear();
    embeddedFields.clear();
    dialogs.clear();
    worldDialogs.clear();
    retired.clear();
    retiredFields_.clear();
    frameDeferred_.clear();
    loginHost_.reset();
    gameHost_.reset();
    gpuReplayer_.reset();
    rasterReplayer_.reset();
    audio_.reset();
    resetSceneImages();
    // The compositor's GL objects and surfaces go while the surface's context
    // is current, then the surface itself.
    if (compositor_) compositor_->release();
    compositor_.reset();
    glSurface_.destroy();
}

qv::ui::UiEnv PcShell::makeEnv(const qv::core::AliveFlag& alive, const std::shared_ptr<BackgroundWork>& work) {
    qv::ui::UiEnv env;
    env.scale = uiScale;
    env.touchSlop = static_cast<std::int32_t>(std::lround(8.0 * static_cast<double>(uiScale)));
    env.doubleTapMs = 300;
    env.platformName = "pc";
    env.programFolder = [] { return pc::executablePath(); };
    env.threads.background = [work](qv::ui::UiThreads::Job job) { work->start(std::move(job)); };
    env.threads.post = [alive](qv::ui::UiThreads::Job job) {
        uiThreadRegistry().post(
            [alive, job = std::move(job)] {
                if (!alive->load()) return;
                job();  // an empty job raises std::bad_function_call, which the queue logs
            },
            0);
    };
    // The clan symbol import has no picture decoders yet: the request is reported and dropped.
    env.chooseClanSymbol = [alive](std::weak_ptr<void>, qv::ui::UiEnv::ClanSymbolDone) {
        if (alive->load()) pending("UiEnv.chooseClanSymbol");
    };
    env.threads.postDelayed = [alive](qv::ui::UiThreads::Job job, std::int32_t delayMs) {
        return uiThreadRegistry().post(
            [alive, job = std::move(job)] {
                if (!alive->load()) return;
                job();
            },
            delayMs);
    };
    env.threads.cancel = [](std::int32_t id) { uiThreadRegistry().cancel(id); };
    env.toast = [this, alive](const std::string& text) {
        uiThreadRegistry().post(
            [this, alive, text] {
                if (alive->load()) showToast(text);
            },
            0);
    };
    env.noArgAction = [] {};
    env.clockMs = [] { return static_cast<std::int64_t>(pc::nowMs()); };
    return env;
}

std::int32_t PcShell::showToast(const std::string& text) {
    pc::debugLog("toast: " + text);
    const std::int32_t task = toast_ ? toast_->show(text, viewport_.width, viewport_.height, uiScale) : 0;
    redrawRequested = true;
    return task;
}

std::u16string PcShell::windowTitle(const std::string& stage) {
    const std::string title =
        "LumoraQV[" + (stage.empty() ? std::string("Loading") : stage) + "] PID:" + std::to_string(::getpid());
    return pc::toWide(title);
}

void PcShell::setWindowTitle(const std::string& name) {
    if (options_.launcher) return;
    pc::setWindowTitle(windowTitle(name));
}

void PcShell::requestLoopEnd() {
    quitRequested_.store(true);
    running_ = false;
}

std::string PcShell::localRootOrEmpty() const { return dataRoot_; }

// --- LoginUiPlatform

qv::ui::Studio& PcShell::studio() { return started(studio_, "studio"); }

std::shared_ptr<const qv::core::AssetSource> PcShell::assets() { return assets_; }

qv::ui::Platform& PcShell::platform() { return started(platform_, "platform"); }

qv::ui::UiEnv PcShell::env() { return worldState_ == 1 ? gameEnv_ : loginEnv_; }

qv::ui::Viewport PcShell::viewport() { return viewport_; }

qv::core::NativeWorldPort& PcShell::nativeWorld() { return nativeWorldPort_; }

qv::core::AudioPort& PcShell::audio() { return started(audio_, "audio"); }

qv::core::GameDataPort& PcShell::gameData() { return started(gameData_, "gameData"); }

qv::core::PatchFiles& PcShell::patchFiles() { return patchFiles_; }

qv::core::PatchNet& PcShell::patchNet() { return patchNet_; }

qv::core::PatchPlatform& PcShell::patchPlatform() { return started(patchPlatform_, "patchPlatform"); }

qv::core::SecureStore& PcShell::secureStore() { return started(secureStore_, "secureStore"); }

qv::ui::SceneBridgePort& PcShell::sceneBridge() { return *this; }

std::string PcShell::releaseText() { return patchPlatform_ ? patchPlatform_->releaseText() : std::string(); }

bool PcShell::requestExit1() {
    const bool before = quitRequested_.exchange(true);
    running_ = false;
    return before;
}
bool PcShell::requestExit2() { return requestExit1(); }
bool PcShell::requestExit3() { return requestExit1(); }
bool PcShell::requestExit4() { return requestExit1(); }

// Links reach the browser only over https: a plain http page could be swapped
// on the way for a look-alike that asks for the account's password.
bool PcShell::openUrl(const std::string& address) {
    if (!address.starts_with("https://")) return false;
    return pc::openUrl(address);
}

void PcShell::showSettings() { pending("LoginUiPlatform.showSettings"); }

void PcShell::requestRedraw() { redrawRequested = true; }

bool PcShell::patchDisabled() { return !patchEnabled_; }

std::string PcShell::patchBase() {
    pending("LoginUiPlatform.patchBase");
    return {};
}

std::string PcShell::releaseListKey() {
    pending("LoginUiPlatform.releaseListKey");
    return {};
}

std::uint32_t PcShell::checkReleaseList(PatchProgress, PatchProgress) {
    return 0xFFFFFFFFu;  // no update service
}

bool PcShell::platformPatchInstall() { return false; }

void PcShell::sendDeviceId(qv::core::net::WorldEntrySession&) { pending("LoginUiPlatform.sendDeviceId"); }

void PcShell::log(const std::string& line) { pc::debugLog(line); }

std::int32_t PcShell::uiLanguage() {
    const std::string language = pc::uiLanguage();
    return language == "en" ? 1 : language == "es" ? 2 : 0;
}

bool PcShell::capsLock() { return pc::capsLockOn(); }

bool PcShell::reservedFlag() { return false; }

bool PcShell::startCoverWanted() {
    pending("LoginUiPlatform.startCoverWanted");
    return false;
}

void PcShell::launcherHandoff() { pending("LoginUiPlatform.launcherHandoff"); }

void PcShell::startWorld() {
    uiThreadRegistry().post(
        [this, alive = loginAlive_] {
            if (alive->load()) enterWorld(false);
        },
        0);
}

// --- GameUiPlatform

std::string PcShell::versionText() { return "PC" + std::to_string(kBuildNumber); }

qv::ui::Preferences& PcShell::preferences() {
    if (!preferences_) throw std::logic_error("PcShell: preferences is made by the start");
    return *preferences_;
}

void* PcShell::reservedHandle() { return nullptr; }

std::uint64_t PcShell::memoryStatus() { return pc::memoryStatus(); }

void PcShell::afterFrame(std::function<void()> function) {
    uiThreadRegistry().post(
        [alive = gameAlive_, function = std::move(function)] {
            if (alive->load()) function();
        },
        0);
}

void PcShell::reservedAction() {}

bool PcShell::reservedFlagA() { return false; }
bool PcShell::reservedFlagB() { return false; }
bool PcShell::reservedFlagC() { return false; }

bool PcShell::reservedTrue() { return true; }

// The embedded web view has no stand-in here: the guide never opens.
bool PcShell::guideOpen(const void*, qv::ui::GuideRect) { return false; }
void PcShell::guideMove(const void*, qv::ui::GuideRect) {}
qv::ui::GuideState PcShell::guideState(const void*) { return {}; }
void PcShell::guideCommand(const void*, std::int32_t) { redrawRequested = true; }

bool PcShell::setClipboardText(const std::string& text) { return pc::setClipboardText(text); }

std::int64_t PcShell::unixTimeMs() { return pc::unixTimeMs(); }

double PcShell::nowSeconds() { return pc::nowMs() / 1000.0; }

}  // namespace pcshell
