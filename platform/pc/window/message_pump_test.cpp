#include "platform/pc/window/message_pump.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/pc/tasks/task_queue.h"
#include "platform/pc/window/main_window.h"
#include "platform/pc/window/window_messages.h"
#include "platform/pc/window/window_test_support.h"

namespace {

using Calls = std::vector<std::string>;

class MessagePump : public pc::testing::RecordingWindow {
protected:
    // Messages that arrive while a frame is drawn, as the window would get them.
    void duringFrame(const std::vector<std::pair<std::uint32_t, std::int64_t>>& messages) {
        *pc::frameInProgressFlag() = true;
        for (const auto& [message, parameter] : messages) {
            const std::uint64_t wParam = message == pc::WM_ACTIVATEAPP ? 1 : pc::SIZE_RESTORED;
            EXPECT_EQ(pc::windowProc(pc::mainWindow(), message, wParam, parameter), 0);
        }
        EXPECT_EQ(calls, Calls{}) << "nothing reaches the shell during the frame";
        *pc::frameInProgressFlag() = false;
    }
};

TEST_F(MessagePump, SizesDuringAFrameReplayOnceWithTheLatestParameters) {
    duringFrame({{pc::WM_SIZE, pc::pointParam(100, 100)},
                 {pc::WM_SIZE, pc::pointParam(200, 200)},
                 {pc::WM_SIZE, pc::pointParam(300, 200)}});
    EXPECT_EQ(pumped(), Calls{"resize 300x200"});
}

TEST_F(MessagePump, ReplayFollowsTheLatestArrivalOfEachMessage) {
    duringFrame({{pc::WM_SIZE, pc::pointParam(100, 100)},
                 {pc::WM_ACTIVATEAPP, 0},
                 {pc::WM_SIZE, pc::pointParam(400, 300)}});
    EXPECT_EQ(pumped(), (Calls{"focus 1", "resize 400x300"}));
}

TEST_F(MessagePump, NothingIsReplayedWhileTheFrameStillRuns) {
    duringFrame({{pc::WM_SIZE, pc::pointParam(100, 100)}});
    *pc::frameInProgressFlag() = true;
    EXPECT_EQ(pumped(), Calls{});
    *pc::frameInProgressFlag() = false;
    EXPECT_EQ(pumped(), Calls{"resize 100x100"});
}

TEST_F(MessagePump, QuitEndsThePumpAndLeavesTheRestQueued) {
    ASSERT_TRUE(pc::postToMainWindow(pc::WM_QUIT, 0, 0));
    ASSERT_TRUE(pc::postToMainWindow(pc::WM_SIZE, pc::SIZE_RESTORED, pc::pointParam(10, 20)));
    EXPECT_FALSE(pc::pumpMessages());
    EXPECT_EQ(calls, Calls{});
    EXPECT_EQ(pumped(), Calls{"resize 10x20"});
}

TEST_F(MessagePump, IdleWaitTimesOutWithNothingQueued) {
    pc::pumpMessages();
    EXPECT_EQ(pc::waitMessages(10), pc::kWaitTimeout);
}

TEST_F(MessagePump, WakeFromAnotherThreadEndsAnUnlimitedWait) {
    pc::pumpMessages();
    std::atomic<bool> waiting{false};
    std::thread other([&] {
        while (!waiting) std::this_thread::yield();
        pc::wakeMainWindow();
    });
    waiting = true;
    EXPECT_EQ(pc::waitMessages(-1), pc::kWaitInput);
    other.join();
    EXPECT_EQ(pumped(), Calls{});  // the wake itself does nothing
}

TEST_F(MessagePump, ATaskPostedFromAnotherThreadWakesTheLoopThroughTheQueueHook) {
    pc::pumpMessages();
    pcshell::TaskQueue queue;
    queue.setWakeHook(&pc::wakeMainWindow);
    bool ran = false;
    std::thread other([&] { queue.post([&ran] { ran = true; }, 0); });
    EXPECT_EQ(pc::waitMessages(-1), pc::kWaitInput);
    other.join();
    EXPECT_TRUE(pc::pumpMessages());
    queue.runDue(8);
    EXPECT_TRUE(ran);
}

}  // namespace
