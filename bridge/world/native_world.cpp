#include "bridge/world/native_world.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <system_error>

#include "render/actors/decode_pool.h"
#include "render/loading/zone_warmup.h"
#include "render/logprint/log_print.h"
#include "render/loading/world_values.h"
#include "render/records/live_player.h"
#include "render/worldlock/world_mutex.h"

namespace qv::native {
namespace {

constexpr const char* kTag = "RiveDARozeviz";
constexpr float kBackgroundStepLimit = 0.1f;

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::atomic<bool> worldRunsInBackground{false};

NativeApp::~NativeApp() {
    if (engine) engine->cancelLoad.exchange(1);
    // A record freed on a failed create still owns a running load thread.
    if (loadThread.joinable()) {
        try {
            loadThread.join();
        } catch (const std::system_error& error) {
            pcshell::logPrint(4, kTag, "ERROR %s", error.what());
        }
    }
}

NativeApp* createWorld(void* window, const core::AssetSource* assets, const char* dataPath,
                       std::shared_ptr<const PcAssetManagerObject> assetManager) {
    auto app = std::make_unique<NativeApp>();
    app->dataPath = dataPath != nullptr ? dataPath : "";
    app->internalDataPath = app->dataPath.c_str();
    app->externalDataPath = app->dataPath.c_str();
    app->assets = assets;
    app->glue.onAppCommand = &onAppCommand;
    app->glue.app = app.get();
    app->glue.bytes[0] = &app->bytes[0];
    app->glue.bytes[1] = &app->bytes[1];
    app->glue.window = window;
    app->glue.failed = &app->failed;
    app->glue.assets = assets;
    app->glue.filesFolder = app->dataPath;
    app->glue.assetManager = std::move(assetManager);
    app->engine = std::make_unique<render::Engine>(&app->glue);
    app->glue.engine = app->engine.get();
    pcshell::logPrint(4, kTag, "NATIVE_ABI pc-x64");
    app->createTime = steadySeconds();
    NativeApp* record = app.get();
    app->loadThread = std::thread([record] {
        try {
            record->engine->load();
        } catch (...) {
            record->loaderFailure = std::current_exception();
        }
        record->loaderEndTime = steadySeconds();
        record->loaderDone.store(true);
    });
    for (std::int32_t command : {10, 11, 1, 6}) onAppCommand(&app->glue, command);
    return app.release();
}

void destroyWorld(NativeApp* app) {
    if (app == nullptr) return;
    std::unique_ptr<NativeApp> owned(app);
    onAppCommand(&app->glue, 13);
    onAppCommand(&app->glue, 7);
    app->engine->cancelLoad.exchange(1);
    if (app->loadThread.joinable()) app->loadThread.join();
    app->engine->stopSurface();
    pcshell::logPrint(4, kTag, "ACTIVITY_DESTROYED");
    app->loaderFailure = nullptr;
    app->engine.reset();
    // The decode tasks own what they read, but none may outlive the world:
    // the surface stop raised their cancel flags, so they end at their next read.
    render::DecodePool::drainShared();
}

int worldFrame(NativeApp* app) {
    if (app == nullptr || app->failed.load() || !app->engine) return 0;
    render::Engine& engine = *app->engine;
    if (engine.ready == 0) {
        if (!app->loaderDone.load() || app->initHeld.load()) return 0;
        const double frameStart = steadySeconds();
        app->loadThread.join();
        engine.ready = 1;
        try {
            if (app->loaderFailure) std::rethrow_exception(app->loaderFailure);
            engine.init();
        } catch (const std::exception& error) {
            failWorld(&app->glue, error.what(), true);
            return 0;
        }
        const double initEnd = steadySeconds();
        engine.lastFrameTime = initEnd;
        pcshell::logPrint(4, kTag, "WORLD_INIT loaderMs=%.0f waitMs=%.0f initMs=%.1f",
                          (app->loaderEndTime - app->createTime) * 1000.0, (frameStart - app->loaderEndTime) * 1000.0,
                          (initEnd - frameStart) * 1000.0);
        return 0;
    }
    if (engine.resumed != 0 && engine.display != nullptr) {
        try {
            engine.draw();
            return 1;
        } catch (const std::exception& error) {
            failWorld(&app->glue, error.what(), false);
            return 0;
        }
    }
    if (engine.resumed == 0 && engine.worldEntry != 0) {
        const double now = steadySeconds();
        if (!worldRunsInBackground.load()) {
            engine.effects[1].events.clear();
            engine.lastFrameTime = now;
            return 0;
        }
        try {
            engine.backgroundTick(std::min(static_cast<float>(now - engine.lastFrameTime), kBackgroundStepLimit));
        } catch (const std::exception& error) {
            {
                std::lock_guard<std::mutex> guard(worldMutex());
                render::bridgeErrorText() = error.what();
                render::globalLivePlayer().sessionActive = 0;
            }
            pcshell::logPrint(4, kTag, "BACKGROUND_ERROR %s", error.what());
            app->failed.store(true);
        }
    }
    return 0;
}

void postAppCommand(NativeApp* app, std::int32_t command) {
    if (app != nullptr && app->engine) onAppCommand(&app->glue, command);
}

void setWorldShown(NativeApp* app, int shown) {
    if (app == nullptr || !app->engine) return;
    render::Engine& engine = *app->engine;
    engine.resumed = shown != 0 ? 1 : 0;
    engine.lastFrameTime = steadySeconds();
    if (shown == 0) engine.rememberNpcPositions();
}

void holdWorldInit(NativeApp* app, bool hold) {
    if (app != nullptr) app->initHeld.store(hold);
}

int hasWorldFailed(const NativeApp* app) {
    return app != nullptr && app->failed.load() ? 1 : 0;
}

int isWorldInitialised(const NativeApp* app) {
    return app != nullptr && app->engine && app->engine->ready != 0 ? 1 : 0;
}

int isWorldPresentable(const NativeApp* app) {
    if (app == nullptr || app->failed.load() || !app->engine) return 0;
    const render::Engine& engine = *app->engine;
    if (engine.ready == 0 || engine.liveWorld == 0) return 0;
    if (!render::worldReady.load() || !engine.errorText.empty() || engine.display == nullptr) return 0;
    return engine.worldEntry == 0 || engine.ownPlayer.sessionActive != 0 ? 1 : 0;
}

void setPhysicalMemory(std::uint64_t bytes) { render::totalPhysicalMemory.store(bytes); }

void stopZoneWarmup() { render::stopZoneWarmup(); }

}  // namespace qv::native
