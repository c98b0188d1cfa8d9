#include "render/actors/decode_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <stdexcept>

namespace qv::render {
namespace {

TEST(DecodePool, RunsTasksOnItsWorkersAndHandsBackResultsAndFailures) {
    DecodePool pool(3);
    EXPECT_EQ(pool.threadCount(), 3u);
    std::vector<std::future<int>> results;
    for (int i = 0; i < 20; ++i) results.push_back(pool.submit([i] { return i * i; }));
    std::future<int> failing = pool.submit([]() -> int { throw std::runtime_error("Player decode cancelled"); });
    for (int i = 0; i < 20; ++i) EXPECT_EQ(results[std::size_t(i)].get(), i * i);
    try {
        failing.get();
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Player decode cancelled");
    }
    EXPECT_EQ(DecodePool(0).threadCount(), 1u);
    EXPECT_GE(DecodePool::shared().threadCount(), 1u);
}

TEST(DecodePool, NoMoreTasksRunAtOnceThanItHasWorkers) {
    DecodePool pool(2);
    std::atomic<int> running{0};
    std::atomic<int> most{0};
    std::vector<std::future<void>> tasks;
    for (int i = 0; i < 12; ++i) {
        tasks.push_back(pool.submit([&] {
            const int now = ++running;
            int seen = most.load();
            while (now > seen && !most.compare_exchange_weak(seen, now)) {
            }
            std::this_thread::yield();
            --running;
        }));
    }
    pool.drain();
    for (auto& task : tasks) EXPECT_EQ(task.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_LE(most.load(), 2);
    EXPECT_GE(most.load(), 1);
}

TEST(DecodePool, DroppedFuturesDoNotWaitAndADestroyedPoolBreaksWhatDidNotStart) {
    std::latch release(1);
    std::future<int> queued;
    {
        DecodePool pool(1);
        pool.submit([&] {
            release.wait();
            return 1;
        });  // its future is dropped at once without waiting
        queued = pool.submit([] { return 2; });
        release.count_down();
        // The pool goes while the second task may still wait its turn: it
        // either ran or reports a broken promise, never hangs.
    }
    try {
        EXPECT_EQ(queued.get(), 2);
    } catch (const std::future_error& e) {
        EXPECT_EQ(e.code(), std::future_errc::broken_promise);
    }
}

}  // namespace
}  // namespace qv::render
