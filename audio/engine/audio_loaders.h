#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace pcshell {

// The few threads on which sound pools decode their loads. Owned by the
// audio port and shared with its pools; the port's destruction finishes the
// jobs already queued and joins the threads, so no decode outlives it.
// Callable from any thread; jobs run outside the lock.
class AudioLoaders {
public:
    explicit AudioLoaders(std::int32_t maxThreads);
    ~AudioLoaders();
    AudioLoaders(const AudioLoaders&) = delete;
    AudioLoaders& operator=(const AudioLoaders&) = delete;

    // Queues a job, starting a thread when every one is busy and the limit
    // allows. False once shut down: the job is not run. A thread that cannot
    // be started throws the standard system error.
    bool post(std::function<void()> job);

    // Returns once every job queued so far has run.
    void waitIdle();

    // Runs what is queued, then ends and joins the threads. Idempotent.
    void shutdown();

private:
    void work();

    const std::int32_t maxThreads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    std::int32_t busy_ = 0;
    bool stopping_ = false;
};

}  // namespace pcshell
