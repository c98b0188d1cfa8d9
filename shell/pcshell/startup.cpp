// The shell's start-up: data roots, preferences, vault, asset layers,
// drawing platform, authored screens, audio, window and GL surface, the UI
// compositor, the login UI and the first frames. Each step runs only when the
// one before it succeeded; what was made before a failure stays owned by the
// shell and goes with its destructor.
#include <GLES3/gl3.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "assets/pack/pak_asset_source.h"
#include "assets/source/layered_assets.h"
#include "assets/source/patched_asset_source.h"
#include "assets/source/pc_asset_manager.h"
#include "assets/source/pc_game_data.h"
#include "assets/source/preview_asset_source.h"
#include "audio/engine/pc_audio.h"
#include "core/diag/clock.h"
#include "core/diag/log.h"
#include "core/files/files.h"
#include "core/json/value.h"
#include "platform/pc/diagnostics/graphics_debug.h"
#include "platform/pc/files/ensure_directory.h"
#include "platform/pc/folders/data_folders.h"
#include "platform/pc/launcher/launcher_instance.h"
#include "platform/pc/process/process.h"
#include "platform/pc/tasks/task_queue.h"
#include "platform/pc/window/display_mode.h"
#include "platform/pc/window/main_window.h"
#include "prefs/pc_store/pc_preferences.h"
#include "prefs/records/loot_settings.h"
#include "prefs/vault/pc_secure_store.h"
#include "shell/pcshell/graphics_report.h"
#include "shell/pcshell/pack_key.h"
#include "shell/pcshell/pc_shell.h"
#include "shell/pcshell/startup_hooks.h"
#include "shell/pcshell/surface_host.h"
#include "shell/pcshell/ui_compositor.h"
#include "platform/pc/gl/gl_surface.h"
#include "ui/login/login_ui.h"
#include "ui/login/notices.h"
#include "ui/settings/display_hooks.h"
#include "ui/studio/studio.h"
#include "ui/toolkit/cairo/cairo_platform.h"
#include "ui/toolkit/cairo/replayer.h"

namespace pcshell {
namespace {

constexpr const char* kVersion = "0.1.0";
constexpr std::int32_t kBuildNumber = 475;
constexpr std::int32_t kDemoWorldDelayMs = 300;
constexpr float kDesignHeight = 720.0f;

// What the UI compositing pass calls; all must resolve.
constexpr const char* kCompositorEntryPoints[] = {
    "glCreateShader", "glShaderSource", "glCompileShader", "glCreateProgram", "glAttachShader", "glLinkProgram",
    "glUseProgram",   "glGenTextures",  "glTexImage2D",    "glTexSubImage2D", "glDrawArrays",   "glBlendFunc"};

// The state of the graphics test as the start section names it.
std::string graphicsRequest(qv::ui::Preferences& preferences) {
    const auto flag = [&preferences](const char* key) {
        const qv::ui::PreferenceValue* value = preferences.get("media-graphics", key);
        const bool* set = value != nullptr ? std::get_if<bool>(value) : nullptr;
        return set != nullptr && *set;
    };
    if (flag("pc-gl-optimize-pending")) return "explicit-retest-pending";
    if (flag("pc-gl-optimized")) return "cached-automatic-result; no-new-test";
    if (preferences.get("media-graphics", "pc-gl-backend") == nullptr) return "automatic-test-pending";
    return "saved-manual-or-legacy-result; no-new-test";
}

}  // namespace

bool PcShell::start(std::string& error) {
    uiThreadRegistry().makeCallerOwner();
    dataRoot_ = pc::localDataDir();
    ensureDirectory(dataRoot_);
    ensureDirectory(dataRoot_ + "/files");
    const std::string roaming = pc::roamingDataDir();
    preferences_ = std::make_unique<PcPreferences>(roaming + "/prefs");

    // One bad loot record does not stop the client: the default filter runs
    // and the stored record stays as it is for the player to repair.
    try {
        qv::ui::loadLootSettings(*preferences_).effective.publish();
    } catch (const std::exception&) {
        pc::debugLog("Kayıtlı ganimet ayarı geçersiz. LumoraQV tercih kaydını onarın.");
        qv::ui::LootSettings{}.publish();
    }

    ensureDirectory(roaming + "/vault");
    secureStore_ = std::make_unique<PcSecureStore>(roaming + "/vault");
    patchPlatform_ = std::make_unique<PcPatchPlatform>(preferences_.get(), dataRoot_, kBuildNumber, kVersion);

    std::vector<std::string> buildFolders;
    if (options_.packaged) {
        try {
            pack_ = std::make_shared<qv::core::PakAssetSource>(options_.root + "/data", packSettings(), std::string());
        } catch (const std::exception& failure) {
            error = std::string("Oyun verisi açılamadı (yeniden kurulum gerekebilir): ") + failure.what();
            return false;
        }
        pc::debugLog("Asset paketi: " + std::to_string(pack_->fileCount()) + " dosya");
        baseAssets_ = pack_;
    } else {
        buildFolders.push_back(options_.root + "/pc/build/assets-gen");
        layeredAssets_ = std::make_shared<LayeredAssets>(buildFolders);
        baseAssets_ = layeredAssets_;
    }
    const std::string snapshot = patchPlatform_->snapshotFolder();
    patchedAssets_ = std::make_shared<qv::core::PatchedAssetSource>(baseAssets_, snapshot);
    previewAssets_ = std::make_shared<qv::ui::PreviewAssetSource>(*patchedAssets_);
    assets_ = previewAssets_;
    if (!snapshot.empty()) pc::debugLog("Yama anlık görüntüsü: " + snapshot);

    platform_ = std::make_unique<qv::render::CairoPlatform>(makeFontSource(options_.root, pack_),
                                                            makeAssetReader(assets_));
    // The shipped data (the pack, or the build folder) fills what a patched
    // or previewed index lacks.
    studio_ = std::make_unique<qv::ui::Studio>(*assets_, *baseAssets_, *platform_);

    if (options_.launcher) fitLauncherWindow();
    // The audio port reads its files through the shared chain; it never writes.
    audio_ = std::make_unique<PcAudio>(preferences_.get(), const_cast<qv::core::AssetSource*>(assets_.get()));
    gameData_ = std::make_unique<PcGameData>(assets_.get(), *preferences_, snapshot);

    assetManager_ = std::make_shared<PcAssetManagerObject>();
    assetManager_->roots = buildFolders;
    if (pack_) assetManager_->packReader = makePackReader(pack_);
    if (!snapshot.empty()) assetManager_->roots.insert(assetManager_->roots.begin(), snapshot);
    qv::shell::recordAssetManager(assetManager_);

    const std::u16string title = options_.launcher ? u"LumoraQV Launcher" : windowTitle(std::string());
    if (!pc::createMainWindow(title, options_.width, options_.height, windowCallbacks(), error)) return false;
    if (!glSurface_.create(pc::mainWindow(), error, preferences_->pcGlBackend(), false, 1280, 720)) return false;
    pc::debugLog("GL: " + glSurface_.info);
    // Cairo draws the UI and GL composites it: the stand-in for Skia's GL
    // interface and GPU context, with both of their failure texts.
    for (const char* name : kCompositorEntryPoints) {
        if (pc::glFunctionLoader(name) == nullptr) {
            error = "Skia GLES arayüzü kurulamadı";
            return false;
        }
    }

    std::int32_t width = 0;
    std::int32_t height = 0;
    pc::clientSize(width, height);
    viewport_ = qv::ui::Viewport{};
    viewport_.width = width;
    viewport_.height = height;
    compositor_ = std::make_unique<UiCompositor>();
    if (!compositor_->ensure(std::max(width, 1), std::max(height, 1))) {
        error = "Skia GrDirectContext (GL) kurulamadı";
        return false;
    }
    setDrawStrategy(options_.strategy);
    uiScale = options_.density > 0.0f ? options_.density : std::max(static_cast<float>(height) / kDesignHeight, 1.0f);
    loginEnv_ = makeEnv(loginAlive_, loginWork_);

    qv::core::setDiagnosticsSink([](const std::string& text) { pc::debugLog("iz: " + text); });
    // The replayers, the toast, both surface hosts, the scene log and the
    // bridge surface's hand-over.
    buildUiLayers();

    loginUi_ = std::make_unique<qv::ui::LoginUi>(*this);
    loginUi_->continueStartup();

    // The preview lets any local writer to its folder swap screens: a
    // development build starts it, a packaged one only when the player chose it.
    if (!options_.packaged || previewOptedIn()) startUiPreview();
    if (!options_.windowed && !options_.launcher) applyDisplayPrefs();
    registerDisplayHooks();
    if (options_.startedByLauncher) showStartCover();
    showFirstFrame();

    GraphicsStartContext context;
    context.request = graphicsRequest(*preferences_);
    context.renderer = glSurface_.info;
    context.display = pc::displayStateJson();
    context.settings = graphicsSettingsLine();
    context.probeRevision = preferences_->intOr("media-graphics", "pc-gl-probe-revision", 0);
    context.apiInUse = glSurface_.backend;
    context.savedRequestedApi = preferences_->pcGlBackend() ? 1 : 0;
    const std::string section = graphicsStartSection(context, options_.launcher, GraphicsReportStamp::now());
    loginEnv_.threads.background([root = dataRoot_, section] {
        if (!pc::graphicsDebugWrite(root, section)) pc::debugLog("Grafik tanı dosyası yazılamadı");
    });
    pc::debugLog("Grafik tanı dosyası: " + dataRoot_ + "/graphics-debug.txt");

    if (options_.demoWorld) {
        uiThreadRegistry().post(
            [this, alive = loginAlive_] {
                if (alive->load()) demoRankMonuments(300, 150, 21);
            },
            kDemoWorldDelayMs);
    }
    if (!options_.autoScript.empty()) {
        uiThreadRegistry().post(
            [this, alive = loginAlive_, script = options_.autoScript] {
                if (alive->load()) runScript(script);
            },
            0);
    }
    return true;
}

void PcShell::registerDisplayHooks() {
    qv::ui::DisplayHooks& hooks = qv::ui::displayHooks();
    hooks.backend = [this] { return glSurface_.backend; };
    hooks.sizes = [] { return pc::displayModes(); };
    hooks.current = [](std::int32_t& mode, std::int32_t& width, std::int32_t& height) {
        mode = pc::displayMode();
        pc::clientSize(width, height);
    };
    hooks.apply = [this, alive = loginAlive_](std::int32_t mode, std::int32_t width, std::int32_t height) {
        if (!alive->load() || !setDisplayMode(mode, width, height)) return;
        uiThreadRegistry().post(
            [this, alive, mode, width, height] {
                if (!alive->load()) return;
                applyDisplayMode(mode, width, height);
                redrawRequested = true;
            },
            0);
    };
}

void PcShell::setDrawStrategy(const std::string& name) {
    // The drawing platform has no render targets of its own: "direct" and
    // "textures" both replay into the compositor; "raster" goes through the
    // raster layer (the frame routine).
    strategy_ = name == "direct" || name == "raster" ? name : "textures";
    redrawRequested = true;
}

bool PcShell::previewOptedIn() {
    const qv::ui::PreferenceValue* value = preferences_ ? preferences_->get("pc-dev", "ui-studio-preview") : nullptr;
    const bool* on = value != nullptr ? std::get_if<bool>(value) : nullptr;
    return on != nullptr && *on;
}

std::string PcShell::graphicsSettingsLine() {
    return "fps=" + std::to_string(frameRateLimit()) + " swap_interval=" + std::to_string(swapInterval_) +
           " render_scale=" + std::to_string(preferences_ ? preferences_->renderScale(pc::memoryStatus()) : 100) +
           " strategy=" + strategy_;
}

void PcShell::fitLauncherWindow() {
    try {
        // The launcher window takes the design size of its authored screen.
        const qv::core::json::Value layout = studio_->readJson("live/ui/layouts/lumora-launcher.json");
        const qv::core::json::Value& size = layout.getArray("viewport");
        pc::fitLauncherWindow(options_.width, options_.height, static_cast<std::int32_t>(size.numberAt(0)),
                              static_cast<std::int32_t>(size.numberAt(1)));
    } catch (const std::exception& failure) {
        pc::debugLog(std::string("lumora-launcher: ") + failure.what());
    }
}

pc::WindowCallbacks PcShell::windowCallbacks() {
    pc::WindowCallbacks callbacks;
    callbacks.onResize = [this](std::int32_t width, std::int32_t height) {
        ++resizeEvents_;
        if (width > 0 && height > 0 && loginUi_) noteResize(width, height);
    };
    callbacks.onLeftMouse = [this](std::int32_t action, std::int32_t x, std::int32_t y) {
        if (action == 0) leftHeld_ = true;
        if (action == 1 || action == 3) leftHeld_ = false;
        mouse(action, x, y);
    };
    callbacks.onChar = [this](std::uint32_t codePoint) {
        if (focusedTarget != nullptr) focusedTarget->input(codePoint);
        redrawRequested = true;
    };
    callbacks.onKeyRepeat = [this](bool repeat) { keyRepeat = repeat; };
    callbacks.onWheel = [this](std::int32_t delta, std::int32_t x, std::int32_t y) { wheel(delta, x, y); };
    callbacks.onKey = [this](std::uint32_t virtualKey, bool down, bool ctrl, bool shift) {
        key(static_cast<std::int32_t>(virtualKey), down, ctrl, shift, keyRepeat);
    };
    callbacks.onClose = [this] { requestLoopEnd(); };
    callbacks.onPaint = [this] {
        redrawRequested = true;
        if (options_.launcher) forcedFrames_ = 2;
    };
    callbacks.onHidden = [this](bool hidden) {
        windowMinimised_ = hidden;
        if (!hidden && backgrounded) {
            backgrounded = false;
            pc::debugLog("F12 sonrası geri geldi (onResume)");
        }
        applyWorldView();
    };
    callbacks.onFocus = [this](bool active) {
        windowFocused_ = active;
        frameDeadline_ = 0;
        redrawRequested = true;
        applyWorldView();
    };
    callbacks.onToggleFullscreen = [this] { toggleFullscreen(); };
    return callbacks;
}

void PcShell::showFirstFrame() {
    std::int32_t width = 0;
    std::int32_t height = 0;
    const auto clearAndPresent = [this, &width, &height] {
        glSurface_.size(width, height);
        glViewport(0, 0, std::max(width < 2 ? 1 : width, 1), std::max(height < 2 ? 1 : height, 1));
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glSurface_.swapBuffers();
    };
    clearAndPresent();
    clearAndPresent();
    pc::showMainWindow();
    clearAndPresent();
    if (options_.startedByLauncher) {
        pc::signalLauncherReady();
        pc::debugLog("ilk siyah kare gösterildi; başlatıcıya onay verildi");
    }
    forcedFrames_ = 2;
    redrawRequested = true;
}

void PcShell::showStartCover() {
    startCover_ = std::make_unique<StartCover>();
    startCover_->width = std::max(viewport_.width, 1);
    startCover_->height = std::max(viewport_.height, 1);
    startCover_->visible = true;
    connectionNotice_ = std::make_unique<qv::ui::ConnectionNotice>();
    connectionNotice_->layoutForViewport(viewport_);
    startCoverShownMs_ = pc::nowMs();
    pc::debugLog("açılış örtüsü: siyah + bağlantı bildirimi");
}

void PcShell::liftStartCover() {
    if (!startCover_ || !loginUi_) return;
    const bool launcherShown = loginUi_->launcher && loginUi_->launcher->visible;
    const bool pastLauncher = loginUi_->stage() >= 1;  // the account form or a later step
    if (!launcherShown && !(pastLauncher && !bridgeSurface_.visible)) return;
    const auto shownFor = static_cast<std::int64_t>(pc::nowMs() - startCoverShownMs_);
    pc::debugLog(std::string("açılış örtüsü kalktı (") + (launcherShown ? "launcher" : "giriş hazır") + ", " +
                 std::to_string(shownFor) + " ms)");
    startCover_->visible = false;
    connectionNotice_->setProgress(100);
    connectionNotice_->visible = false;
    deferRelease(std::shared_ptr<StartCover>(std::move(startCover_)));
    deferRelease(std::shared_ptr<qv::ui::ConnectionNotice>(std::move(connectionNotice_)));
    redrawRequested = true;
}

void PcShell::runScript(const std::string& script) {
    auto commands = std::make_shared<std::vector<std::string>>();
    std::string command;
    for (char c : script) {
        if (c == ';') {
            commands->push_back(command);
            command.clear();
        } else {
            command.push_back(c);
        }
    }
    if (!command.empty()) commands->push_back(command);
    step(commands);
}

void PcShell::step(const std::shared_ptr<std::vector<std::string>>& commands) {
    scriptCommands_ = commands;
    pc::debugLog("otomasyon: betik çalıştırıcısı yok (" + std::to_string(commands->size()) + " komut)");
}

void PcShell::demoRankMonuments(std::int32_t x, std::int32_t z, std::int32_t zone) {
    if (worldState_ != 1) {
        pc::debugLog("demo: sıralama anıtları dünya bekliyor (x=" + std::to_string(x) + " z=" + std::to_string(z) +
                     " bölge=" + std::to_string(zone) + ")");
        return;
    }
    pc::debugLog("demo: sıralama anıtları bölge " + std::to_string(zone));
}

}  // namespace pcshell
