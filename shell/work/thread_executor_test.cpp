#include "shell/work/thread_executor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "testing/support/log_capture.h"

namespace pcshell::world {
namespace {

// Records what ran, in the order the tasks started.
struct Journal {
    std::mutex mutex;
    std::vector<std::string> entries;
    std::atomic<int> count{0};

    ThreadExecutor::Task note(std::string name) {
        return [this, name = std::move(name)] {
            {
                std::lock_guard<std::mutex> hold(mutex);
                entries.push_back(name);
            }
            ++count;
        };
    }
    void waitFor(int n) {
        while (count.load() < n) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::vector<std::string> taken() {
        std::lock_guard<std::mutex> hold(mutex);
        return entries;
    }
};

// Keeps one of the two workers busy until released, so that the other one
// takes the remaining tasks one at a time in due order. The task holds its own
// references, so it may outlive the gate.
struct Gate {
    std::promise<void> opened;
    std::shared_future<void> open = opened.get_future().share();
    std::shared_ptr<std::promise<void>> enteredPromise = std::make_shared<std::promise<void>>();
    std::future<void> entered = enteredPromise->get_future();

    ThreadExecutor::Task task() {
        return [open = open, entered = enteredPromise] {
            entered->set_value();
            open.wait();
        };
    }
};

TEST(ThreadExecutor, TasksStartInDueOrderEqualDueTimesInSchedulingOrder) {
    Gate gate;
    Journal journal;
    ThreadExecutor executor;
    executor.execute(gate.task());
    gate.entered.wait();
    executor.schedule(journal.note("50 ms"), 50);
    executor.schedule(journal.note("10 ms first"), 10);
    executor.schedule(journal.note("10 ms second"), 10);
    executor.schedule(journal.note("negative"), -5);
    journal.waitFor(4);
    EXPECT_EQ(journal.taken(), (std::vector<std::string>{"negative", "10 ms first", "10 ms second", "50 ms"}));
    gate.opened.set_value();
}

TEST(ThreadExecutor, IdsCountFromOneAndCancelledTasksNeverRun) {
    Journal journal;
    ThreadExecutor executor;
    EXPECT_EQ(executor.schedule(journal.note("kept"), 40), 1);
    const std::int32_t dropped = executor.schedule(journal.note("cancelled"), 200);
    EXPECT_EQ(dropped, 2);
    executor.cancel(dropped);
    executor.cancel(dropped);  // twice is harmless
    executor.cancel(999);      // unknown: nothing
    EXPECT_EQ(executor.schedule(journal.note("last"), 260), 3);
    journal.waitFor(2);
    EXPECT_EQ(journal.taken(), (std::vector<std::string>{"kept", "last"}));
}

TEST(ThreadExecutor, CancellingARunningTaskDoesNotStopIt) {
    Gate gate;
    std::atomic<bool> finished{false};
    ThreadExecutor executor;
    const std::int32_t id = executor.schedule(
        [&, wait = gate.task()] {
            wait();
            finished = true;
        },
        0);
    gate.entered.wait();
    executor.cancel(id);
    gate.opened.set_value();
    ASSERT_TRUE(executor.waitStopped(0) == false);
    executor.shutdown();
    ASSERT_TRUE(executor.waitStopped(10000));
    EXPECT_TRUE(finished.load());
}

TEST(ThreadExecutor, AfterShutdownNothingIsAcceptedAndPendingWorkNeverRuns) {
    auto executor = std::make_unique<ThreadExecutor>();
    Journal journal;
    executor->schedule(journal.note("pending"), 60000);
    executor->shutdown();
    EXPECT_EQ(executor->schedule(journal.note("late"), 0), -1);
    EXPECT_FALSE(executor->execute(journal.note("late")));
    EXPECT_TRUE(executor->waitStopped(10000));
    EXPECT_TRUE(journal.taken().empty());
}

TEST(ThreadExecutor, AFailingTaskIsLoggedAndTheWorkerGoesOn) {
    qv::testing::LogCapture log;
    Journal journal;
    ThreadExecutor executor;
    executor.execute([] { throw std::runtime_error("bağlantı koptu"); });
    executor.execute(ThreadExecutor::Task{});  // empty: std::bad_function_call
    executor.schedule(journal.note("after"), 5);
    journal.waitFor(1);
    executor.shutdown();
    ASSERT_TRUE(executor.waitStopped(10000));
    EXPECT_EQ(log.count("Dünya yürütücüsü: bağlantı koptu"), 1);
    EXPECT_EQ(log.count("Dünya yürütücüsü: "), 2);
}

TEST(ThreadExecutor, DestructionWaitsForTheRunningTask) {
    std::atomic<bool> finished{false};
    {
        Gate gate;
        ThreadExecutor executor;
        executor.execute([&, wait = gate.task()] {
            wait();
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            finished = true;
        });
        gate.entered.wait();
        gate.opened.set_value();
    }
    EXPECT_TRUE(finished.load());
}

TEST(ThreadExecutor, ATaskMayDestroyItsOwnExecutor) {
    auto holder = std::make_shared<std::unique_ptr<ThreadExecutor>>(std::make_unique<ThreadExecutor>());
    std::promise<void> done;
    ThreadExecutor& executor = **holder;
    executor.execute([holder, &done] {
        holder->reset();  // on its own worker: no wait for itself
        done.set_value();
    });
    done.get_future().wait();
    EXPECT_EQ(*holder, nullptr);
}

}  // namespace
}  // namespace pcshell::world
