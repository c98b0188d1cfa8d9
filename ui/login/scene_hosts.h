#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/guarded/guarded.h"
#include "ui/toolkit/life_token.h"

namespace qv::ui {

// The bundles through which the login side's 3D views (the intro and the
// character-selection scene) reach the renderer. Every member has a default
// of the bundle's own; the platform replaces them. A member the platform
// leaves empty is reported when it would be called and skipped.
struct IntroViewHost {
    std::function<std::int64_t()> create = [] { return std::int64_t{0}; };
    std::function<void(std::int64_t handle, std::int32_t width, std::int32_t height, float seconds)> render =
        [](std::int64_t, std::int32_t, std::int32_t, float) {};
    // Destroys the drawing side (with GL when true).
    std::function<void(std::int64_t handle, bool withGl)> destroy = [](std::int64_t, bool) {};
    // 1 usable, 0 not yet, -1 failed.
    std::function<std::int32_t(std::int64_t handle)> status = [](std::int64_t) { return 1; };
    std::function<float()> introSeconds = [] { return 0.0f; };
    std::function<void()> waitFrame = [] {};
};

struct ThroneHost {
    using Task = std::function<void()>;
    using Ints = std::vector<std::int32_t>;
    using Prepared = std::shared_ptr<void>;

    std::function<std::int64_t(const std::string& text)> create = [](const std::string&) { return std::int64_t{0}; };
    std::function<std::optional<std::string>(std::int64_t, const Ints&)> configure =
        [](std::int64_t, const Ints&) { return std::optional<std::string>(); };
    // No default: the request job and the frame test whether they are set.
    // (scene text, request, the previous preparation, cancel check)
    std::function<Prepared(const std::string&, const Ints&, Prepared previous, std::function<bool()> cancelled)>
        prepare;
    std::function<std::optional<std::string>(std::int64_t, const Ints&, Prepared)> commitPrepared;
    std::function<bool(std::int64_t)> isReady = [](std::int64_t) { return true; };
    std::function<bool(std::int64_t)> controlsReady = [](std::int64_t) { return true; };
    std::function<void(std::int64_t)> skipCamera = [](std::int64_t) {};
    std::function<void(std::int64_t, float, std::uint32_t)> cameraRequest = [](std::int64_t, float, std::uint32_t) {};
    std::function<std::string(std::int64_t)> statusText = [](std::int64_t) { return std::string(); };
    std::function<void(Task)> run = [](Task task) { task(); };
    std::function<void(std::int64_t, std::int32_t, std::int32_t)> render = [](std::int64_t, std::int32_t, std::int32_t) {};
    std::function<void(std::int64_t)> enter = [](std::int64_t) {};
    std::function<bool(std::int64_t)> entryComplete = [](std::int64_t) { return false; };
    std::function<void(std::int64_t, bool)> destroy = [](std::int64_t, bool) {};
    std::function<std::vector<float>(std::int64_t)> sceneCamera = [](std::int64_t) { return std::vector<float>(); };
    std::function<std::vector<float>(std::int64_t)> sceneFlags = [](std::int64_t) { return std::vector<float>(); };
    std::function<Ints(std::int64_t)> textureStats = [](std::int64_t) { return Ints(); };
    std::function<void(Task)> queueEvent = [](Task task) { task(); };
    std::function<void(Task)> post = [](Task task) { task(); };
    std::function<void()> waitFrame = [] {};
};

// The intro animation behind the first login screens. Its drawing side (the
// handle) is made and replaced by the shell's frame routine; the handle and
// the status-reported flag are atomics because the flow reads them elsewhere.
class IntroView {
public:
    explicit IntroView(IntroViewHost host);
    virtual ~IntroView();
    IntroView(const IntroView&) = delete;
    IntroView& operator=(const IntroView&) = delete;

    // One frame: waits for the frame, draws the scene at the intro's time and
    // reports the scene's status once it is known (once per creation).
    void onDrawFrame();

    IntroViewHost host;
    std::atomic<std::int64_t> handle{0};
    std::atomic<bool> statusReported{false};
    bool noScene = false;  // the flow shows the intro without a 3D scene
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::function<void(std::int32_t status)> onStatus;
};

// The work that prepares a character scene off the UI thread: its error, or
// itself as the prepared data once done.
struct ThroneRequestJob {
    std::string error;
    std::atomic<bool> done{false};
    std::atomic<bool> cancel{false};
};

// The 3D character-selection scene behind the login panels. The request job
// hands its result over under the view's mutex; the view's callbacks reach
// the UI only through the host's `post`, never from inside the frame.
class ThroneView {
public:
    using ResultCallback = std::function<void(ThroneView& view, std::int32_t generation, const std::string& text)>;

    ThroneView(ThroneHost host, std::string text, ResultCallback onResult);
    // The life token goes first, the current request is cancelled.
    virtual ~ThroneView();
    ThroneView(const ThroneView&) = delete;
    ThroneView& operator=(const ThroneView&) = delete;

    // One frame: configurations, camera, entry, drawing and the reports.
    void drawFrame();
    // Reports a request's outcome to the result callback once per generation.
    void notify(std::int32_t generation, const std::string& text);

    ThroneHost host;
    bool stopped = false;
    std::atomic<std::int64_t> handle{0};
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::string text;  // handed to `create`: the platform's release text
    ResultCallback onResult;

    std::mutex mutex;
    // Under `mutex`:
    std::shared_ptr<ThroneRequestJob> job;
    std::shared_ptr<void> prepared;
    std::shared_ptr<std::vector<std::int32_t>> pendingConfiguration;
    std::shared_ptr<std::vector<std::int32_t>> lastConfiguration;
    float cameraValue = 0;
    std::uint32_t cameraIndex = 0;
    bool cameraRequested = false;
    bool cameraPending = false;
    std::int32_t generation = 0;

    // UI thread only:
    std::optional<std::chrono::steady_clock::time_point> lastFrame;
    float elapsed = 0;  // seconds of the current request
    bool configured = false;
    std::int32_t configuredGeneration = -1;
    std::int32_t lastNotified = -1;
    bool enterRequested = false;
    bool skipRequested = false;
    std::function<void()> controlsCallback;
    std::int32_t controlsGeneration = -1;
    std::function<void()> entryCompleteCallback;
    LifeToken life;
};

// What a scene view's owner hands over when the UI lets the view go: the
// view it kept alive (the shell retires the scene host slot that shows it).
struct SceneOwner {
    const void* view = nullptr;
};

}  // namespace qv::ui
