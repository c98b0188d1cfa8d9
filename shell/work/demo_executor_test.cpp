#include "shell/work/demo_executor.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/pc/tasks/task_queue.h"
#include "testing/support/log_capture.h"

namespace pcshell::world {
namespace {

// The demo executor on a UI task queue with a clock the test moves.
struct DemoExecutorTest : ::testing::Test {
    double now = 0.0;
    TaskQueue queue{[this] { return now; }};
    std::vector<std::string> ran;

    void SetUp() override { qv::core::setDemoLoop(false); }
    void TearDown() override { qv::core::setDemoLoop(false); }

    DemoExecutor::Task note(std::string name) {
        return [this, name = std::move(name)] { ran.push_back(name); };
    }
    void advance(double ms) {
        now += ms;
        queue.runDue(256);
    }
};

TEST_F(DemoExecutorTest, OnlyTheFirstExecuteOfItsLifeRuns) {
    DemoExecutor executor(&queue);
    EXPECT_TRUE(executor.execute(note("first")));
    EXPECT_FALSE(executor.execute(note("second")));
    EXPECT_FALSE(executor.execute(note("third")));
    advance(0);
    EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
}

TEST_F(DemoExecutorTest, ScheduledWorkWaitsForTheDemoLoopInStepsOf100Ms) {
    DemoExecutor executor(&queue);
    const std::int32_t id = executor.schedule(note("tick"), 50);
    EXPECT_GT(id, 0);
    advance(50);  // due, but the loop is off: handed back with a new id
    advance(100);
    advance(100);
    EXPECT_TRUE(ran.empty());
    executor.cancel(id);  // the first id no longer reaches the requeued task
    qv::core::setDemoLoop(true);
    advance(99);
    EXPECT_TRUE(ran.empty());
    advance(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"tick"}));
}

TEST_F(DemoExecutorTest, CancellingBeforeTheDueTimePreventsTheRun) {
    qv::core::setDemoLoop(true);
    DemoExecutor executor(&queue);
    executor.cancel(executor.schedule(note("cancelled"), 10));
    executor.schedule(note("kept"), 10);
    advance(10);
    EXPECT_EQ(ran, (std::vector<std::string>{"kept"}));
}

TEST_F(DemoExecutorTest, AfterShutdownNothingRunsAndNothingIsAccepted) {
    qv::core::setDemoLoop(true);
    DemoExecutor executor(&queue);
    executor.schedule(note("scheduled"), 10);
    executor.shutdown();
    EXPECT_EQ(executor.schedule(note("late"), 0), -1);
    EXPECT_FALSE(executor.execute(note("late")));
    EXPECT_TRUE(executor.waitStopped(0));
    advance(200);
    EXPECT_TRUE(ran.empty());
}

TEST_F(DemoExecutorTest, TasksPostedBeforeTheExecutorDiedDoNothing) {
    qv::core::setDemoLoop(true);
    {
        DemoExecutor executor(&queue);
        executor.execute(note("executed"));
        executor.schedule(note("scheduled"), 0);
    }
    advance(0);
    EXPECT_TRUE(ran.empty());
}

TEST_F(DemoExecutorTest, AScheduledTaskThatThrowsInTheDemoLoopIsLogged) {
    qv::testing::LogCapture log;
    qv::core::setDemoLoop(true);
    DemoExecutor executor(&queue);
    executor.schedule([] { throw std::runtime_error("hedef yok"); }, 0);
    executor.schedule(note("after"), 0);
    advance(0);
    EXPECT_EQ(log.count("sahte savaş döngüsü: hedef yok"), 1);
    EXPECT_EQ(ran, (std::vector<std::string>{"after"}));
}

}  // namespace
}  // namespace pcshell::world
