#include "shell/work/background_work.h"

#include <chrono>
#include <exception>
#include <string>
#include <thread>
#include <utility>

#include "core/diag/log.h"

namespace pcshell {

void BackgroundWork::start(Job job) {
    std::shared_ptr<BackgroundWork> self = shared_from_this();
    {
        std::lock_guard<std::mutex> hold(mutex_);
        ++pending_;
    }
    try {
        std::thread(&BackgroundWork::run, std::move(self), std::move(job)).detach();
    } catch (...) {
        std::lock_guard<std::mutex> hold(mutex_);
        --pending_;
        finished_.notify_all();
        throw;
    }
}

void BackgroundWork::run(std::shared_ptr<BackgroundWork> work, Job job) {
    try {
        job();
    } catch (const std::exception& error) {
        pc::debugLog(std::string("Arka plan görevi: ") + error.what());
    } catch (...) {
    }
    job = nullptr;  // its captures die before the job counts as finished
    std::lock_guard<std::mutex> hold(work->mutex_);
    --work->pending_;
    work->finished_.notify_all();
}

void BackgroundWork::await(std::int32_t ms) {
    std::unique_lock<std::mutex> hold(mutex_);
    if (ms <= 0) return;
    finished_.wait_for(hold, std::chrono::milliseconds(ms), [this] { return pending_ == 0; });
}

std::int32_t BackgroundWork::pending() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return pending_;
}

}  // namespace pcshell
