#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace pcshell {

// The background jobs of one UI environment: each on a detached thread of its
// own, counted so that the environment's owner can wait for them (bounded)
// before it silences their results. Always held through a shared pointer;
// every running job holds one too, so the count outlives its owner.
// `start` and `await` may be called from any thread; `pending` changes only
// under the mutex.
class BackgroundWork : public std::enable_shared_from_this<BackgroundWork> {
public:
    using Job = std::function<void()>;

    // Counts the job and runs it on a new thread; when the thread cannot be
    // made the count comes back down and the std::system_error reaches the
    // caller. A job that throws is logged ("Arka plan görevi: " + text) and
    // still counted as finished.
    void start(Job job);
    // Waits until no job is pending or `ms` have passed (none for 0 or less).
    void await(std::int32_t ms);
    std::int32_t pending() const;

private:
    static void run(std::shared_ptr<BackgroundWork> work, Job job);

    mutable std::mutex mutex_;
    std::condition_variable finished_;
    std::int32_t pending_ = 0;
};

}  // namespace pcshell
