#include "ui/login/scene_hosts.h"

#include <algorithm>
#include <utility>

#include "core/diag/log.h"

namespace qv::ui {
namespace {

constexpr float kMaxFrameSeconds = 0.1f;
constexpr float kRequestTimeoutSeconds = 30.0f;
constexpr const char* kNoContext = "Karakter sahnesi GL bağlamı başlatılamadı.";
constexpr const char* kNoCommit = "Karakter sahnesi prepared commit bağlantısı eksik.";
constexpr const char* kTooLong = "Preparing the character scene took too long. Try again.";

// Posts through the host's `post`, or reports the member missing.
void postOrReport(const ThroneHost& host, std::function<void()> task) {
    if (!host.post) {
        core::reportEmptyCallback("ThroneHost.post");
        return;
    }
    host.post(std::move(task));
}

}  // namespace

IntroView::IntroView(IntroViewHost viewHost) : host(std::move(viewHost)) {}
IntroView::~IntroView() = default;

void IntroView::onDrawFrame() {
    if (host.waitFrame) host.waitFrame();
    const float seconds = host.introSeconds ? host.introSeconds() : 0.0f;
    const std::int64_t current = handle.load();
    if (host.render) {
        host.render(current, width, height, seconds);
    } else {
        core::reportEmptyCallback("IntroViewHost.render");
    }
    if (statusReported.load() || !host.status) return;
    const std::int32_t status = host.status(current);
    if (status == 0) return;  // not known yet
    statusReported.store(true);
    if (onStatus) onStatus(status);
}

ThroneView::ThroneView(ThroneHost viewHost, std::string viewText, ResultCallback result)
    : host(std::move(viewHost)), text(std::move(viewText)), onResult(std::move(result)) {}

ThroneView::~ThroneView() {
    std::lock_guard<std::mutex> hold(mutex);
    if (job) job->cancel.store(true);
}

void ThroneView::drawFrame() {
    if (stopped) return;
    if (host.waitFrame) {
        host.waitFrame();
    } else {
        core::reportEmptyCallback("ThroneHost.waitFrame");
    }
    const auto now = std::chrono::steady_clock::now();
    float dt = 0;
    if (lastFrame) dt = std::clamp(std::chrono::duration<float>(now - *lastFrame).count(), 0.0f, kMaxFrameSeconds);
    lastFrame = now;

    std::int32_t current = 0;
    std::string error;
    std::shared_ptr<std::vector<std::int32_t>> configuration;
    std::shared_ptr<void> preparedData;
    std::shared_ptr<ThroneRequestJob> pendingJob;
    bool cameraTaken = false;
    float cameraTakenValue = 0;
    std::uint32_t cameraTakenIndex = 0;
    {
        std::lock_guard<std::mutex> hold(mutex);
        current = generation;
        elapsed += dt;
        if (job && job->done.load()) {
            if (!job->error.empty()) {
                error = job->error;
                pendingConfiguration.reset();
            } else {
                prepared = job;
            }
            job.reset();
        }
        if (!job && error.empty()) {
            configuration = std::move(pendingConfiguration);
            pendingConfiguration.reset();
            preparedData = prepared;
        }
        pendingJob = job;
        if (cameraPending) {
            cameraTaken = true;
            cameraTakenValue = cameraValue;
            cameraTakenIndex = cameraIndex;
            cameraPending = false;
        }
    }
    const std::int64_t scene = handle.load();

    if (configuration) {
        std::optional<std::string> result;
        if (scene == 0) {
            error = kNoContext;
        } else if (host.prepare) {
            if (host.commitPrepared) {
                result = host.commitPrepared(scene, *configuration, preparedData);
            } else {
                error = kNoCommit;
            }
        } else if (host.configure) {
            result = host.configure(scene, *configuration);
        } else {
            core::reportEmptyCallback("ThroneHost.configure");
        }
        if (result) {
            if (result->empty()) {
                configured = true;
                configuredGeneration = current;
            } else {
                error = *result;
            }
        }
    }
    if (cameraTaken && scene != 0) host.cameraRequest(scene, cameraTakenValue, cameraTakenIndex);
    if (enterRequested) {
        if (host.enter) {
            host.enter(scene);
        } else {
            core::reportEmptyCallback("ThroneHost.enter");
        }
        enterRequested = false;
    }
    if (host.render) {
        host.render(scene, width, height);
    } else {
        core::reportEmptyCallback("ThroneHost.render");
    }
    if (host.prepare) {
        std::string status = host.statusText(scene);
        if (!status.empty()) error = std::move(status);
    }
    if (error.empty() && configured && host.isReady(scene)) {
        configured = false;
        notify(configuredGeneration, std::string());
    }
    if (error.empty() && (pendingJob || configured) && elapsed > kRequestTimeoutSeconds) {
        if (pendingJob) pendingJob->cancel.store(true);
        error = kTooLong;
    }
    if (!error.empty()) {
        configured = false;
        notify(current, error);
    } else {
        bool sameGeneration = false;
        {
            std::lock_guard<std::mutex> hold(mutex);
            sameGeneration = generation == current && !job;
        }
        if (sameGeneration && !configured && lastNotified == current && host.isReady(scene)) {
            if (skipRequested) {
                host.skipCamera(scene);
                skipRequested = false;
            }
            if (controlsCallback && controlsGeneration == current && host.controlsReady(scene)) {
                postOrReport(host, life.guard(std::exchange(controlsCallback, nullptr)));
            }
        }
    }
    if (entryCompleteCallback) {
        if (!host.entryComplete) {
            core::reportEmptyCallback("ThroneHost.entryComplete");
        } else if (host.entryComplete(scene)) {
            postOrReport(host, life.guard(std::exchange(entryCompleteCallback, nullptr)));
        }
    }
}

void ThroneView::notify(std::int32_t requestGeneration, const std::string& outcome) {
    if (requestGeneration == lastNotified) return;
    lastNotified = requestGeneration;
    postOrReport(host, life.guard([this, requestGeneration, outcome] {
        if (onResult) onResult(*this, requestGeneration, outcome);
    }));
}

}  // namespace qv::ui
