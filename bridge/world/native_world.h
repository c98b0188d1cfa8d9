#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bridge/world/preview_natives.h"
#include "render/records/engine.h"

namespace qv::core {
class AssetSource;
}

struct PcAssetManagerObject;

namespace qv::native {

// The scene image the game UI keeps asking for, with its small overlay
// picture; under its own mutex, never the world mutex.
struct SceneImageRequest {
    struct Overlay {
        std::uint32_t sequence = 0;
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::vector<std::int32_t> pixels;
    };

    std::mutex mutex;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t values[2] = {};
    bool active = false;
    double deadline = 0;  // seconds of the steady clock
    std::uint32_t revision = 0;
    std::shared_ptr<const Overlay> overlay;
    std::uint32_t overlaySequence = 0;
};

// One world session of the phone platform's native-activity contract: the
// engine, its load thread and the record the engine keeps a pointer to (the
// glue). Created by createWorld and freed by destroyWorld, on the shell's
// main thread; only the load thread and the engine's workers touch it besides.
struct NativeApp {
    NativeApp() = default;
    NativeApp(const NativeApp&) = delete;
    NativeApp& operator=(const NativeApp&) = delete;
    ~NativeApp();

    // The activity record's head as the phone platform lays it out; the PC
    // fills only what the engine reads.
    void* unused[3] = {};
    const char* internalDataPath = "";
    const char* externalDataPath = "";
    std::int32_t platformLevel = 26;
    void* unusedHandle = nullptr;
    const core::AssetSource* assets = nullptr;
    const char* obbPath = "";
    std::atomic<bool> failed{false};
    render::NativeAppGlue glue;
    std::uint8_t bytes[2] = {};
    std::string dataPath;
    std::unique_ptr<render::Engine> engine;
    std::thread loadThread;
    std::atomic<bool> loaderDone{false};
    std::exception_ptr loaderFailure;
    std::atomic<bool> initHeld{false};
    double createTime = 0.0;
    double loaderEndTime = 0.0;
    // The preview renders' textures as the UI imports them (UI thread).
    PreviewReports previews;
    SceneImageRequest sceneImage;
};

// Whether a world that is not shown keeps simulating (background ticks).
extern std::atomic<bool> worldRunsInBackground;

// Builds the engine for a window and starts its load thread, then posts the
// lifecycle commands start, resume, window ready and focus gained. The
// engine's loaders read through `assetManager` (none: every read fails).
NativeApp* createWorld(void* window, const core::AssetSource* assets, const char* dataPath,
                       std::shared_ptr<const PcAssetManagerObject> assetManager = nullptr);
// Pause, focus lost, stop request, load thread joined, surface stopped,
// "ACTIVITY_DESTROYED", engine and record freed. Null is ignored.
void destroyWorld(NativeApp* app);
// One turn of the main loop: the first start once the load has finished,
// then a frame or a background tick. 1 when a full frame was drawn.
int worldFrame(NativeApp* app);
void postAppCommand(NativeApp* app, std::int32_t command);
// Shows (non-zero) or hides the world view: the engine's resumed flag, the
// last tick time stamped; hiding also pauses the actors.
void setWorldShown(NativeApp* app, int shown);
void holdWorldInit(NativeApp* app, bool hold);
int hasWorldFailed(const NativeApp* app);
int isWorldInitialised(const NativeApp* app);
// 1 when a measurement of the world's frames means something: not failed,
// initialised with its scene, no zone switch in flight, no error, a surface,
// and the session active whenever a player is present.
int isWorldPresentable(const NativeApp* app);
// The machine's total physical memory in bytes (0 when unknown), which the
// engine's zone residency compares with its threshold.
void setPhysicalMemory(std::uint64_t bytes);
// Stops and joins the zone file warm-up thread, if one runs.
void stopZoneWarmup();

}  // namespace qv::native
