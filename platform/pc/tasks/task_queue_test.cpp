#include "platform/pc/tasks/task_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "testing/support/log_capture.h"

namespace pcshell {
namespace {

struct ManualClockQueue : ::testing::Test {
    double now = 1000.0;
    TaskQueue queue{[this] { return now; }};
    std::string ran;

    std::int32_t post(const char* mark, std::int32_t delayMs) {
        return queue.post([this, mark] { ran += mark; }, delayMs);
    }
};

TEST_F(ManualClockQueue, RunsDueTasksByDueTimeThenPostingOrder) {
    EXPECT_EQ(post("c", 20), 1);
    EXPECT_EQ(post("a", 0), 2);
    EXPECT_EQ(post("b", -5), 3);  // a negative delay is due at once
    EXPECT_EQ(post("d", 20), 4);

    queue.runDue(256);
    EXPECT_EQ(ran, "ab");
    now += 19.5;
    queue.runDue(256);
    EXPECT_EQ(ran, "ab");
    now += 0.5;
    queue.runDue(256);
    EXPECT_EQ(ran, "abcd");
}

TEST_F(ManualClockQueue, CancelledEntriesUseUpTheirPassWithoutRunning) {
    post("a", 0);
    const std::int32_t cancelled = post("x", 0);
    post("b", 0);
    post("c", 0);
    queue.cancel(cancelled);
    queue.cancel(cancelled);  // twice is harmless
    queue.cancel(999);        // never posted

    queue.runDue(3);  // a, the cancelled entry, b
    EXPECT_EQ(ran, "ab");
    queue.runDue(3);
    EXPECT_EQ(ran, "abc");
}

TEST_F(ManualClockQueue, TaskMayPostAndCancelAndNestedPostRunsInTheSameCall) {
    std::int32_t later = 0;
    queue.post([&] {
        ran += "first;";
        queue.cancel(later);
        queue.post([&] { ran += "nested;"; }, 0);
    }, 0);
    later = post("cancelled;", 0);

    queue.runDue(256);
    EXPECT_EQ(ran, "first;nested;");
}

TEST_F(ManualClockQueue, AFailingTaskIsLoggedAndTheNextOneRuns) {
    qv::testing::LogCapture log;
    queue.post([] { throw std::runtime_error("kırık"); }, 0);
    queue.post([] { throw 7; }, 0);
    queue.post(std::function<void()>{}, 0);
    post("after", 0);
    queue.runDue(256);
    EXPECT_EQ(ran, "after");
    EXPECT_EQ(log.count("UI görevi hata verdi: kırık"), 1);
    EXPECT_EQ(log.count("UI görevi hata verdi: "), 2);
}

TEST_F(ManualClockQueue, PostsFromOtherThreadsWakeTheOwnerAndOwnPostsDoNot) {
    std::atomic<int> wakes{0};
    queue.setWakeHook([&] { ++wakes; });
    post("own", 0);
    EXPECT_EQ(wakes.load(), 0);
    EXPECT_TRUE(queue.onOwnerThread());

    bool otherIsOwner = true;
    std::thread other([&] {
        otherIsOwner = queue.onOwnerThread();
        queue.post([this] { ran += "other"; }, 0);
    });
    other.join();
    EXPECT_FALSE(otherIsOwner);
    EXPECT_EQ(wakes.load(), 1);

    queue.setWakeHook({});
    std::thread quiet([&] { queue.post([] {}, 0); });
    quiet.join();
    EXPECT_EQ(wakes.load(), 1);

    queue.runDue(256);
    EXPECT_EQ(ran, "ownother");
}

TEST_F(ManualClockQueue, DelayedAndImmediateTasksInterleaveByDueTime) {
    post("late", 30);                              // due 1030
    const std::int32_t dropped = post("gone", 10);  // due 1010
    post("soon", 5);                               // due 1005
    now += 8;
    post("now", 0);  // due 1008: after "soon", before the rest
    queue.cancel(dropped);
    now += 30;
    post("last", -1);  // due 1038
    queue.runDue(256);
    EXPECT_EQ(ran, "soonnowlatelast");
}

TEST_F(ManualClockQueue, TheNextDueTimeSkipsCancelledEntries) {
    EXPECT_EQ(queue.msUntilNextDue(), -1);
    const std::int32_t early = post("early", 5);
    post("late", 40);
    EXPECT_EQ(queue.msUntilNextDue(), 5);
    queue.cancel(early);
    EXPECT_EQ(queue.msUntilNextDue(), 40);  // the stale entry does not shorten the wait
    now += 39.5;
    EXPECT_EQ(queue.msUntilNextDue(), 1);  // rounded up: a wait of 0 would spin until it comes due
    now += 0.5;
    EXPECT_EQ(queue.msUntilNextDue(), 0);
    now += 10;
    EXPECT_EQ(queue.msUntilNextDue(), 0);
    queue.runDue(256);
    EXPECT_EQ(ran, "late");
    EXPECT_EQ(queue.msUntilNextDue(), -1);
}

TEST_F(ManualClockQueue, ClearDiscardsEveryTaskWithoutRunningIt) {
    post("a", 0);
    post("b", 100);
    queue.clear();
    now += 200;
    queue.runDue(256);
    EXPECT_EQ(ran, "");
    EXPECT_EQ(queue.msUntilNextDue(), -1);
    EXPECT_EQ(post("c", 0), 3);  // ids go on
}

// Held by a task: when the task is destroyed it posts the next link of the
// chain, `left` more times.
struct Chain {
    Chain(TaskQueue& queue, int left) : queue(queue), left(left) {}
    Chain(const Chain&) = delete;
    Chain& operator=(const Chain&) = delete;
    ~Chain() {
        if (left > 0) queue.post([next = std::make_shared<Chain>(queue, left - 1)] {}, 0);
    }
    TaskQueue& queue;
    int left;
};

TEST_F(ManualClockQueue, DrainRemovesWhatDyingTasksPostButStopsAfterEightPasses) {
    queue.post([chain = std::make_shared<Chain>(queue, 3)] {}, 0);
    queue.drain();
    EXPECT_EQ(queue.msUntilNextDue(), -1) << "three reposts are removed by later passes";

    queue.post([chain = std::make_shared<Chain>(queue, 8)] {}, 0);
    queue.drain();
    EXPECT_EQ(queue.msUntilNextDue(), 0) << "after eight passes the last repost stays queued";
    queue.drain();
    EXPECT_EQ(queue.msUntilNextDue(), -1);
    now += 1;
    queue.runDue(256);
    EXPECT_EQ(ran, "");
}

TEST_F(ManualClockQueue, TheOwnerCanBeTakenOver) {
    std::thread other([&] { queue.makeCallerOwner(); });
    other.join();
    EXPECT_FALSE(queue.onOwnerThread());
    queue.makeCallerOwner();
    EXPECT_TRUE(queue.onOwnerThread());
}

TEST(UiThreadRegistryTest, OneQueueOwnedByTheFirstCaller) {
    TaskQueue& queue = uiThreadRegistry();
    EXPECT_EQ(&queue, &uiThreadRegistry());
    EXPECT_TRUE(queue.onOwnerThread());
    bool ran = false;
    queue.post([&] { ran = true; }, 0);
    queue.runDue(256);
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace pcshell
