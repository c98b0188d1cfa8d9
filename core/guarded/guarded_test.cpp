#include "core/guarded/guarded.h"

#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/diag/log.h"
#include "core/guarded/demo_tasks.h"
#include "core/guarded/serial_task_queue.h"

namespace qv::core {
namespace {

AliveFlag alive(bool value = true) { return std::make_shared<std::atomic<bool>>(value); }

// Collects the diagnostics sink's lines while the test runs.
class SinkLines {
public:
    SinkLines() {
        setDiagnosticsSink([this](const std::string& line) {
            std::lock_guard lock(mutex_);
            lines_.push_back(line);
        });
    }
    ~SinkLines() { setDiagnosticsSink(nullptr); }
    std::vector<std::string> lines() {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

TEST(GuardedTest, RunsOnlyWhileTheOwnerLives) {
    int runs = 0;
    const AliveFlag token = alive();
    const auto call = guarded(token, [&] { ++runs; });
    call();
    EXPECT_EQ(runs, 1);
    token->store(false);
    call();
    EXPECT_EQ(runs, 1);

    guarded(nullptr, [&] { ++runs; })();
    EXPECT_EQ(runs, 1);
}

TEST(GuardedTest, EmptyInnerFunctionIsReportedAndSkipped) {
    const unsigned before = emptyCallbackCount();
    EXPECT_NO_THROW(guarded(alive(), {})());
    EXPECT_EQ(emptyCallbackCount(), before + 1);
    EXPECT_NO_THROW(guarded(alive(false), {})());
    EXPECT_EQ(emptyCallbackCount(), before + 1);
}

class DemoTasksTest : public ::testing::Test {
protected:
    void TearDown() override { setDemoLoop(false); }
};

TEST_F(DemoTasksTest, OutsideTheDemoLoopTasksAreHandedBack) {
    int runs = 0;
    std::vector<DemoTask> handedBack;
    const DemoRequeue requeue = [&](DemoTask task) { handedBack.push_back(std::move(task)); };
    const AliveFlag token = alive();
    const DemoTask task{token, [&] { ++runs; }};

    demoRequeueWrapper(task, requeue)();
    demoScheduleWrapper(task, requeue)();
    ASSERT_EQ(handedBack.size(), 2u);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(handedBack[0].alive, token);
    handedBack[0].task();
    EXPECT_EQ(runs, 1);

    token->store(false);
    demoRequeueWrapper(task, requeue)();
    demoScheduleWrapper(task, requeue)();
    EXPECT_EQ(handedBack.size(), 2u);
}

TEST_F(DemoTasksTest, DemoLoopRunsTasksAtOnce) {
    setDemoLoop(true);
    int runs = 0;
    int handedBack = 0;
    const DemoRequeue requeue = [&](DemoTask) { ++handedBack; };
    const DemoTask task{alive(), [&] { ++runs; }};
    demoRequeueWrapper(task, requeue)();
    demoScheduleWrapper(task, requeue)();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(handedBack, 0);

    const unsigned before = emptyCallbackCount();
    EXPECT_NO_THROW(demoRequeueWrapper(DemoTask{alive(), {}}, requeue)());
    EXPECT_EQ(emptyCallbackCount(), before + 1);
}

TEST_F(DemoTasksTest, FailingScheduledTaskIsLoggedInTheDemoLoop) {
    testing::internal::CaptureStderr();
    setDemoLoop(true);
    const DemoTask failing{alive(), [] { throw std::runtime_error("x"); }};
    EXPECT_NO_THROW(demoScheduleWrapper(failing, {})());
    EXPECT_NO_THROW(demoScheduleWrapper(DemoTask{alive(), {}}, {})());
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("sahte savaş döngüsü: x"), std::string::npos) << log;
    EXPECT_NE(log.find("sahte savaş döngüsü: bad_function_call"), std::string::npos) << log;

    // Outside the demo loop the same task is posted again, not run.
    setDemoLoop(false);
    int handedBack = 0;
    EXPECT_NO_THROW(demoScheduleWrapper(failing, [&](DemoTask) { ++handedBack; })());
    EXPECT_EQ(handedBack, 1);
}

TEST(SerialTaskQueueTest, StopRunsTheQueuedTasksFirst) {
    SerialTaskQueue queue("loot-save broker");
    std::vector<int> order;
    for (int i = 1; i <= 3; ++i) queue.post([&order, i] { order.push_back(i); });
    queue.requestStop();
    std::thread worker([&] { queue.run(); });
    worker.join();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(SerialTaskQueueTest, TasksPostedWhileRunningRunInOrderAndFailuresDoNotEndTheLoop) {
    SinkLines sink;
    SerialTaskQueue queue("loot-save broker");
    std::mutex mutex;
    std::vector<int> order;
    std::thread worker([&] { queue.run(); });
    queue.post([&] { std::lock_guard lock(mutex); order.push_back(1); });
    queue.post([] { throw std::runtime_error("disk full"); });
    queue.post({});
    queue.post([&] { std::lock_guard lock(mutex); order.push_back(2); });
    queue.requestStop();
    worker.join();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    bool reported = false;
    for (const std::string& line : sink.lines()) reported |= line.find("loot-save broker") != std::string::npos;
    EXPECT_TRUE(reported);
}

}  // namespace
}  // namespace qv::core
