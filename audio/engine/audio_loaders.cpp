#include "audio/engine/audio_loaders.h"

#include <exception>
#include <string>

#include "core/diag/log.h"

namespace pcshell {

AudioLoaders::AudioLoaders(std::int32_t maxThreads) : maxThreads_(maxThreads < 1 ? 1 : maxThreads) {}

AudioLoaders::~AudioLoaders() {
    shutdown();
}

bool AudioLoaders::post(std::function<void()> job) {
    std::lock_guard<std::mutex> hold(mutex_);
    if (stopping_) return false;
    jobs_.push_back(std::move(job));
    const auto idle = static_cast<std::int32_t>(threads_.size()) - busy_;
    if (idle < static_cast<std::int32_t>(jobs_.size()) && static_cast<std::int32_t>(threads_.size()) < maxThreads_) {
        try {
            threads_.emplace_back([this] { work(); });
        } catch (...) {
            jobs_.pop_back();
            throw;
        }
    }
    wake_.notify_one();
    return true;
}

void AudioLoaders::waitIdle() {
    std::unique_lock<std::mutex> hold(mutex_);
    idle_.wait(hold, [this] { return jobs_.empty() && busy_ == 0; });
}

void AudioLoaders::shutdown() {
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> hold(mutex_);
        stopping_ = true;
        threads.swap(threads_);
    }
    wake_.notify_all();
    for (std::thread& thread : threads) {
        if (thread.joinable()) thread.join();
    }
}

void AudioLoaders::work() {
    std::unique_lock<std::mutex> hold(mutex_);
    for (;;) {
        wake_.wait(hold, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // stopping with nothing left
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        ++busy_;
        hold.unlock();
        try {
            job();
        } catch (const std::exception& error) {
            pc::debugLog(std::string("OpenQV: ses yükleyici hata verdi: ") + error.what());
        } catch (...) {
            pc::debugLog("OpenQV: ses yükleyici hata verdi");
        }
        job = nullptr;  // its captures go before the job counts as done
        hold.lock();
        --busy_;
        if (jobs_.empty() && busy_ == 0) idle_.notify_all();
    }
}

}  // namespace pcshell
