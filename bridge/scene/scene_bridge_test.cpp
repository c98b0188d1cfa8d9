#include "bridge/scene/scene_bridge.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qv::ui {
namespace {

using Result = SceneBridgePort::Result;

// A platform side driven by the test: its clock is a number, copy requests
// wait until the test answers them, posted tasks until it runs them.
class ScriptedPort final : public SceneBridgePort {
public:
    struct Request {
        std::int32_t screen;
        bool hold;
        CopyDone done;
    };

    void copy(std::int32_t screen, bool hold, CopyDone done) override {
        requests.push_back({screen, hold, std::move(done)});
    }
    void show(Payload payload) override {
        shown = std::move(payload);
        calls.push_back("show");
    }
    void hide() override {
        shown.reset();
        calls.push_back("hide");
    }
    bool isShown() override { return shown != nullptr; }
    void requestFrame() override { calls.push_back("frame"); }
    std::int64_t nowMs() override { return clock; }
    std::int32_t postDelayed(std::function<void()> task, std::int32_t delayMs) override {
        tasks[nextId] = {clock + delayMs, std::move(task)};
        return nextId++;
    }
    void cancelAll() override {
        tasks.clear();
        requests.clear();
        calls.push_back("cancel");
    }

    // Answers the oldest request.
    void answer(Result result, Payload payload = nullptr) {
        ASSERT_FALSE(requests.empty());
        Request request = std::move(requests.front());
        requests.erase(requests.begin());
        request.done(result, std::move(payload));
    }
    // Advances the clock and runs what came due, in order.
    void advance(std::int64_t ms) {
        clock += ms;
        for (bool ran = true; ran;) {
            ran = false;
            for (auto it = tasks.begin(); it != tasks.end(); ++it) {
                if (it->second.first > clock) continue;
                auto task = std::move(it->second.second);
                tasks.erase(it);
                task();
                ran = true;
                break;
            }
        }
    }

    std::int64_t clock = 1000;
    std::vector<Request> requests;
    std::map<std::int32_t, std::pair<std::int64_t, std::function<void()>>> tasks;
    std::int32_t nextId = 1;
    Payload shown;
    std::vector<std::string> calls;
};

SceneBridgePort::Payload image(int value) { return std::make_shared<int>(value); }

struct BridgeTest : ::testing::Test {
    ScriptedPort port;
    std::unique_ptr<SceneBridge> bridge = std::make_unique<SceneBridge>(&port);
    std::vector<std::string> results;
    SceneBridge::Done record(const std::string& name) {
        return [this, name](bool value) { results.push_back(name + (value ? " yes" : " no")); };
    }
};

TEST_F(BridgeTest, AHoldShowsItsImageAndIsReadyAfterTheNextFrame) {
    bridge->holdScreen(3, true, record("hold"));
    ASSERT_EQ(port.requests.size(), 1u);
    EXPECT_EQ(port.requests[0].screen, 3);
    EXPECT_TRUE(port.requests[0].hold);
    port.answer(Result::Copied, image(1));
    EXPECT_EQ(port.calls, (std::vector<std::string>{"show", "frame"}));
    EXPECT_TRUE(results.empty()) << "ready only once the held frame was presented";
    EXPECT_FALSE(bridge->heldAndReady());
    std::exchange(bridge->pendingReady, nullptr)();
    EXPECT_EQ(results, std::vector<std::string>{"hold yes"});
    EXPECT_TRUE(bridge->heldAndReady());
}

TEST_F(BridgeTest, ANewerHoldMakesTheOlderAnswerANoOp) {
    bridge->holdScreen(1, true, record("first"));
    bridge->holdScreen(1, true, record("second"));
    port.answer(Result::Copied, image(1));
    EXPECT_TRUE(port.calls.empty()) << "the first answer finds a newer generation";
    port.answer(Result::Copied, image(2));
    EXPECT_EQ(*std::static_pointer_cast<int>(port.shown), 2);
}

TEST_F(BridgeTest, NotReadyIsAskedAgainEvery32MsUntilThreeSecondsHavePassed) {
    bridge->holdScreen(3, false, record("hold"));
    int asked = 1;
    while (results.empty()) {
        port.answer(Result::NotReady);
        if (!results.empty()) break;
        ASSERT_EQ(port.tasks.size(), 1u);
        EXPECT_EQ(port.tasks.begin()->second.first, port.clock + 32);
        port.advance(32);
        ++asked;
    }
    EXPECT_EQ(results, std::vector<std::string>{"hold no"});
    EXPECT_GE(port.clock, 1000 + 3000);
    EXPECT_EQ(asked, 3000 / 32 + 1 + 1) << "retries stop at the deadline fixed by the first request";
    EXPECT_TRUE(port.calls.empty());
}

TEST_F(BridgeTest, NoSceneEndsTheRequestAtOnce) {
    bridge->presented(1, record("presented"));
    port.answer(Result::NoScene);
    EXPECT_EQ(results, std::vector<std::string>{"presented no"});
    EXPECT_TRUE(port.tasks.empty());
}

TEST_F(BridgeTest, RevealWithNothingHeldAnswersAtOnceWithoutAFrame) {
    bridge->reveal(3, record("reveal"));
    port.answer(Result::Copied, image(5));
    EXPECT_EQ(results, std::vector<std::string>{"reveal yes"});
    EXPECT_TRUE(port.calls.empty());
}

TEST_F(BridgeTest, RevealOverAHeldImageHidesItAfterTheNextFrame) {
    bridge->holdScreen(1, true, record("hold"));
    port.answer(Result::Copied, image(1));
    std::exchange(bridge->pendingReady, nullptr)();
    port.calls.clear();
    bridge->reveal(3, record("reveal"));
    port.answer(Result::Copied, image(2));
    EXPECT_EQ(port.calls, std::vector<std::string>{"frame"});
    std::exchange(bridge->pendingReady, nullptr)();
    EXPECT_EQ(port.calls, (std::vector<std::string>{"frame", "hide"}));
    EXPECT_EQ(results, (std::vector<std::string>{"hold yes", "reveal yes"}));
}

TEST_F(BridgeTest, AReleaseDropsThePendingContinuationAndLaterAnswers) {
    bridge->holdScreen(1, true, record("hold"));
    port.answer(Result::Copied, image(1));
    ASSERT_TRUE(bridge->pendingReady);
    bridge->release();
    EXPECT_FALSE(bridge->pendingReady);
    EXPECT_EQ(port.calls, (std::vector<std::string>{"show", "frame", "cancel", "hide"}));
    EXPECT_TRUE(results.empty());
}

TEST_F(BridgeTest, ARetryQueuedWhenTheOwnerGoesDoesNothing) {
    bridge->holdScreen(1, true, record("hold"));
    port.answer(Result::NotReady);
    ASSERT_EQ(port.tasks.size(), 1u);
    bridge.reset();
    port.advance(32);
    EXPECT_TRUE(port.requests.empty());
    EXPECT_TRUE(results.empty());
}

TEST_F(BridgeTest, AHoldSupersedesAnEarlierRevealButNeverAPresentedRequest) {
    bridge->reveal(3, record("reveal"));
    bridge->presented(3, record("presented"));
    bridge->holdScreen(1, false, record("hold"));
    port.answer(Result::Copied, image(1));  // the reveal's answer, a generation behind
    EXPECT_TRUE(results.empty()) << "a superseded reveal is dropped without its callback";
    port.answer(Result::Copied, image(2));  // presented is accepted whatever the generation
    EXPECT_EQ(results, std::vector<std::string>{"presented yes"});
}

}  // namespace
}  // namespace qv::ui
