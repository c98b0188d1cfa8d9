#pragma once

// The thread pool behind the actor decode tasks: player and NPC models,
// equipment jobs and capes. A bounded stand-in for the runtime pool that
// asynchronous tasks would otherwise get: a fixed number of workers (at most
// the hardware threads) take tasks in the order they were submitted; each
// task hands its result or its exception to a future that never blocks when
// it is dropped, so an owner can abandon a task at any time.
//
// A task must own copies or shared references of everything it reads (its
// loader, the look cache, its job record): an abandoned task keeps running
// to its end. Shutdown raises the tasks' cancel flags first, then drains.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace qv::render {

class DecodePool {
public:
    // `threads` workers, at least one.
    explicit DecodePool(unsigned threads);
    // Tasks not yet started are dropped (their futures report a broken
    // promise); running ones finish; the workers are joined.
    ~DecodePool();
    DecodePool(const DecodePool&) = delete;
    DecodePool& operator=(const DecodePool&) = delete;

    // The process-wide pool, started on first use with one worker per
    // hardware thread.
    static DecodePool& shared();
    // Waits until the process-wide pool has run every task it was given;
    // nothing when it was never started. The world's tear-down calls it after
    // raising the tasks' cancel flags, before the asset layer goes.
    static void drainShared();

    template <typename Task>
    auto submit(Task&& task) -> std::future<std::invoke_result_t<std::decay_t<Task>&>> {
        using Result = std::invoke_result_t<std::decay_t<Task>&>;
        auto packaged = std::make_shared<std::packaged_task<Result()>>(std::forward<Task>(task));
        std::future<Result> result = packaged->get_future();
        enqueue([packaged] { (*packaged)(); });
        return result;
    }

    // Waits until every submitted task has run.
    void drain();

    std::size_t threadCount() const { return workers_.size(); }

private:
    void enqueue(std::function<void()> task);
    void work();

    std::mutex lock_;  // guards queue_, running_ and stopping_
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> queue_;
    std::size_t running_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace qv::render
