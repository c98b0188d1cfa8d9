#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace qv::ui {

// The live preview of authored screens: a thread that watches the preview
// folder and hands new screens to the UI thread through its host. The
// watching comes with the preview; its life is settled here.
struct UiStudioPreviewHost {
    // Called on the UI thread when a new preview was loaded.
    std::function<void()> reload;
};

class UiStudioPreview {
public:
    explicit UiStudioPreview(UiStudioPreviewHost host);
    // Alive flag false, the stop flag set under the mutex, every waiter
    // woken, the thread joined when one was started. UI thread only, never
    // the preview's own thread.
    ~UiStudioPreview();
    UiStudioPreview(const UiStudioPreview&) = delete;
    UiStudioPreview& operator=(const UiStudioPreview&) = delete;

    UiStudioPreviewHost host;
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    std::thread thread;
};

}  // namespace qv::ui
