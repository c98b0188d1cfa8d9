#include "shell/pcshell/pc_shell.h"

#include <GLES3/gl3.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <random>
#include <string_view>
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
#include "ui/toolkit/embedded_field.h"
#include "ui/settings/display_hooks.h"
#include "protocol/net/channel.h"
#include "protocol/login/world_entry.h"
#include "prefs/store/preference_defaults.h"
#include "core/errors/protocol_error.h"
#include "core/crypto/sha1.h"
#include "core/crypto/hex.h"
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
constexpr std::int32_t kClientVersion = kBuildNumber;

// The update service's own values: its base address (a name that resolves
// nowhere until a service exists) and the public key that verifies its
// release list (RSA 3072, SubjectPublicKeyInfo, Base64: 564 characters).
constexpr const char* kBuiltInPatchBase = "https://patch.lumoraqv.invalid/pc/";
constexpr const char* kReleaseListKey =
    "MIIBojANBgkqhkiG9w0BAQEFAAOCAY8AMIIBigKCAYEA8d6Zzdg8y8WVzN+vhNH1AdsyzsbXck3GkyfhHeONgbEeVQKdcIbG8iP3Zt4bDMeD"
    "vUDfyD0u6r97CGJ8gO+SMY6Tie/GYxWQlD0g1MAQ0gs7E359cyhXUNfGZ+zFhun5A2kbzgMF1lu9De3x/dcnIo6m1RysfKgGJ7LSVu12IZGz"
    "U6h6uWAfZKZwAIjoSrIam+nXAwcT5jXWOskn03tAuxCq41jYSYXytPvJEEmQV7St1N88x+kQ83oXoepUPhj5wKM9en1m2ql1IblY1BHe8Qxi"
    "FhzlAJ5kIfJvdzXtGqKVBl2yySyGQIGOwqLblCtlkFYa0t5PzhP2SNE9B6bQEEPRq/fdUDt+6lP0+Vd6+5cMm/NwlmYdzrC3w77NsnZCQgDg"
    "a3GWRv56c7Rtl5ys5OjgsEMJkKkFs6vVYeCvgMbC7k+MeOdb0ZLh4ipJ7q2jITq4T9kCTAD5zEKFjv0mcZJH4jmpGDJWbGPqTPvTzfCPEbJX"
    "/pwPHqT2QoBQW+EjAgMBAAE=";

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
    // The flag means "the shell lives": tasks and callbacks still holding it
    // find it down even when the shutdown stopped early (no login UI).
    loginAlive_->store(false);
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
    qv::core::setDiagnosticsSink({});
    qv::ui::displayHooks() = qv::ui::DisplayHooks{};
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

std::string PcShell::contentVersion() { return patchPlatform_ ? patchPlatform_->releaseText() : std::string(); }

bool PcShell::quitFromSelection() {
    const bool before = quitRequested_.exchange(true);
    running_ = false;
    return before;
}
bool PcShell::quitFromLauncher() { return quitFromSelection(); }
bool PcShell::quitForUpdate() { return quitFromSelection(); }
bool PcShell::quitApplication() { return quitFromSelection(); }

// Links reach the browser only over https: a plain http page could be swapped
// on the way for a look-alike that asks for the account's password.
bool PcShell::openUrl(const std::string& address) {
    if (!address.starts_with("https://")) return false;
    return pc::openUrl(address);
}

void PcShell::showSettings() {
    launcherOptions_ = std::make_unique<qv::ui::LauncherOptions>();
    // Closed from the task queue, never inside the window's own handler.
    launcherOptions_->onClose = [this, alive = loginAlive_] {
        uiThreadRegistry().post(
            [this, alive] {
                if (alive->load()) launcherOptions_.reset();
            },
            0);
    };
    launcherOptions_->x = 0;
    launcherOptions_->y = 0;
    launcherOptions_->width = std::max(viewport_.width, 1);
    launcherOptions_->height = std::max(viewport_.height, 1);
    launcherOptions_->visible = true;
    redrawRequested = true;
}

void PcShell::requestRedraw() { redrawRequested = true; }

bool PcShell::patchingDisabled() { return !patchEnabled_; }

std::string PcShell::patchBaseUrl() {
    std::string base = kBuiltInPatchBase;
    const char* chosen = std::getenv("LUMORAQV_PC_PATCH_BASE");
    if (chosen != nullptr && *chosen != '\0') {
        // Only an encrypted address may replace the built-in one; the release
        // list stays signature-checked either way.
        if (std::string_view(chosen).rfind("https://", 0) == 0) {
            base = chosen;
        } else {
            pc::debugLog(std::string("LUMORAQV_PC_PATCH_BASE yok sayıldı (yalnız https:// adresi): ") + chosen);
        }
    }
    if (base.empty() || base.back() != '/') base.push_back('/');
    return base;
}

std::string PcShell::releaseListKey() { return kReleaseListKey; }

std::uint32_t PcShell::checkForUpdate(PatchProgress, PatchProgress) {
    // The update service comes with the updater; without it there is nothing to check.
    return 0xFFFFFFFFu;
}

bool PcShell::platformPatchInstall() { return false; }

void PcShell::sendDeviceId(qv::core::net::WorldEntrySession& session) {
    // The identity must be exactly [0-9a-f]{40}.
    const std::string identity = deviceId();
    const bool wellFormed = identity.size() == 40 && std::all_of(identity.begin(), identity.end(), [](char c) {
                                return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                            });
    if (!wellFormed || kClientVersion < 122) {
        throw qv::core::protocol::ProtocolError("Invalid mobile device ID", 0);
    }
    std::vector<std::uint8_t> packet = {0xE9, 0xDC, 0x01};
    for (int shift = 0; shift < 32; shift += 8) packet.push_back(static_cast<std::uint8_t>(kClientVersion >> shift));
    packet.insert(packet.end(), identity.begin(), identity.end());
    session.channel().send(packet);
}

std::string PcShell::deviceId() {
    std::string uuid;
    const qv::ui::PreferenceValue* stored = preferences_ ? preferences_->get("mobile-device", "id") : nullptr;
    if (const std::string* text = stored != nullptr ? std::get_if<std::string>(stored) : nullptr) {
        uuid = *text;
    } else if (const qv::ui::PreferenceValue* fallback = qv::ui::preferenceDefault("mobile-device", "id")) {
        if (const std::string* fallbackText = std::get_if<std::string>(fallback)) uuid = *fallbackText;
    }
    if (uuid.empty()) {
        std::random_device random;
        const std::uint32_t r1 = random(), r2 = random(), r3 = random(), r4 = random();
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%08x-%04x-4%03x-%04x-%04x%08x", r1, r2 >> 16, r2 & 0xfff,
                      (r3 & 0x3fff) | 0x8000, r3 >> 16, r4);
        uuid = buffer;
        if (preferences_) preferences_->set("mobile-device", "id", qv::ui::PreferenceValue(uuid));
    }
    const std::string hashed = "OpenQVMobile/device/v1/" + uuid;
    const qv::core::Sha1Digest digest = qv::core::sha1(hashed.data(), hashed.size());
    return qv::core::toHex(digest.data(), digest.size());
}

void PcShell::log(const std::string& line) { pc::debugLog(line); }

std::int32_t PcShell::languageCode() {
    const std::string language = pc::uiLanguage();
    return language == "en" ? 1 : language == "es" ? 2 : 0;
}

bool PcShell::capsLockOn() { return pc::capsLockOn(); }

bool PcShell::usesNativeUi() { return false; }

bool PcShell::startedByLauncher() { return options_.startedByLauncher; }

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
