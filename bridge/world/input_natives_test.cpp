#include "bridge/world/input_natives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

#include "bridge/world/native_world.h"
#include "render/records/live_player.h"
#include "render/worldlock/world_mutex.h"
#include "testing/support/log_capture.h"

namespace qv::native {
namespace {

// A world record with an engine and no load thread: the natives only touch
// the engine's input side and the world input record.
struct InputNatives : ::testing::Test {
    void SetUp() override {
        app->engine = std::make_unique<render::Engine>(&app->glue);
        app->glue.engine = app->engine.get();
        engine().ready = 1;
        engine().viewport[0] = 2048;
        engine().viewport[1] = 1152;
        std::lock_guard<std::mutex> guard(worldMutex());
        render::globalLivePlayer() = render::LivePlayer{};
    }
    void TearDown() override {
        std::lock_guard<std::mutex> guard(worldMutex());
        render::globalLivePlayer() = render::LivePlayer{};
    }
    render::Engine& engine() { return *app->engine; }
    render::EngineInput& input() { return app->engine->input; }

    std::unique_ptr<NativeApp> app = std::make_unique<NativeApp>();
};

TEST_F(InputNatives, KeysAndTouchesReachTheInputHandlerOfAnInitialisedEngine) {
    EXPECT_EQ(sendKey(app.get(), 51, true, 0), 1);
    EXPECT_EQ(sendKey(app.get(), 51, false, 0), 1);
    const int ids[2] = {0, 3};
    const float points[4] = {1, 2, 3, 4};
    EXPECT_EQ(touch(app.get(), 5 | 1 << 8, 2, ids, points, 7'000'000), 1);
    EXPECT_EQ(touch(app.get(), 0, 17, ids, points, 0), 0) << "more than 16 pointers";
    EXPECT_EQ(touch(app.get(), 0, 1, nullptr, points, 0), 0);
    ASSERT_EQ(input().handled.size(), 3u);
    EXPECT_EQ(input().handled[0].action, 0);
    EXPECT_EQ(input().handled[1].action, 1);
    EXPECT_EQ(input().handled[2].ids, (std::vector<int>{0, 3}));
    EXPECT_EQ(input().handled[2].points, (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(input().handled[2].timeNs, 7'000'000);

    engine().ready = 0;
    EXPECT_EQ(sendKey(app.get(), 51, true, 0), 0) << "the handler needs an initialised engine";
    EXPECT_EQ(sendKey(nullptr, 51, true, 0), 0);
}

TEST_F(InputNatives, TheKeyboardStickIsClampedAndLeavesATouchStickAlone) {
    setMoveStick(app.get(), true, 2, -3);
    EXPECT_EQ(input().stick.holder, render::EngineInput::kStickKeyboard);
    EXPECT_EQ(input().stick.x, 1);
    EXPECT_EQ(input().stick.y, -1);
    EXPECT_EQ(input().stick.holds, 1);
    setMoveStick(app.get(), true, 0.5f, 0);
    EXPECT_EQ(input().stick.holds, 1) << "still held: no new hold";
    setMoveStick(app.get(), false, 0, 0);
    EXPECT_EQ(input().stick.holder, -1);
    EXPECT_EQ(input().stick.x, 0);

    input().stick.holder = 4;  // a touch pointer holds it
    input().stick.x = 0.25f;
    setMoveStick(app.get(), false, 0, 0);
    EXPECT_EQ(input().stick.holder, 4);
    EXPECT_EQ(input().stick.x, 0.25f);
}

TEST_F(InputNatives, CameraTurnAndZoom) {
    input().cameraHeading = 10;
    EXPECT_TRUE(turnCamera(app.get(), 370));
    EXPECT_FLOAT_EQ(input().cameraHeading, 20);
    {
        std::lock_guard<std::mutex> guard(worldMutex());
        render::globalLivePlayer().playerPresent = 1;
        render::globalLivePlayer().life = 0;
    }
    EXPECT_FALSE(turnCamera(app.get(), 5)) << "a dead player does not turn";
    EXPECT_FLOAT_EQ(input().cameraHeading, 20);

    setCameraZoom(app.get(), 10);
    EXPECT_EQ(input().cameraZoom, 4);
    setCameraZoom(app.get(), std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(input().cameraZoom, 4);
    setCameraZoom(app.get(), 0);
    EXPECT_FLOAT_EQ(input().cameraZoom, 0.1f);
}

TEST_F(InputNatives, PlayerStateWritesAsManyValuesAsTheSizeAllows) {
    struct Case {
        int size;
        int written;
    };
    const Case cases[] = {{8, 0}, {9, 9}, {10, 10}, {14, 13}, {16, 16}, {17, 16}, {20, 20}, {64, 20}};
    for (const Case& c : cases) {
        std::vector<float> out(static_cast<std::size_t>(c.size), -99.0f);
        EXPECT_EQ(playerState(app.get(), out.data(), c.size), c.written) << c.size;
        for (int i = c.written; i < c.size; ++i) EXPECT_EQ(out[static_cast<std::size_t>(i)], -99.0f) << c.size;
    }
    {
        std::lock_guard<std::mutex> guard(worldMutex());
        render::globalLivePlayer().x = 12.5f;
        render::globalLivePlayer().z = -3;
    }
    float out[13] = {};
    playerState(app.get(), out, 13);
    EXPECT_EQ(out[3], 12.5f);
    EXPECT_EQ(out[4], -3);
}

TEST_F(InputNatives, PickingConvertsTheWindowPointAndAnswersTheHudFirst) {
    input().hudControls.push_back({0, 0, 100, 50, 3});
    input().pickables.push_back({500, 200, 600, 300, 4321});
    // Window 2048 x 1152 is twice the engine's 1024 x 576 units.
    EXPECT_EQ(pickEntity(app.get(), 100, 60), -1);
    EXPECT_EQ(pickEntity(app.get(), 1100, 500), 4321);
    EXPECT_EQ(pickEntity(app.get(), 1300, 900), 0);
    float point[2] = {};
    EXPECT_TRUE(entityScreenPoint(app.get(), 100003, point));
    EXPECT_EQ(point[0], 50);
    EXPECT_EQ(point[1], 25);
    EXPECT_FALSE(entityScreenPoint(app.get(), 100004, point));

    engine().viewport[0] = 0;
    EXPECT_EQ(pickEntity(app.get(), 100, 60), 0) << "before the window size is known";
}

TEST_F(InputNatives, AreaSkillCancelsOnlyAPendingSkill) {
    EXPECT_FALSE(areaSkill(app.get(), 2, 0, 0));
    EXPECT_TRUE(input().groundTarget.results.empty());
    input().groundTarget.active = true;
    input().groundTarget.requestId = 9;
    EXPECT_TRUE(areaSkill(app.get(), 0, 1024, 576));
    EXPECT_EQ(input().groundTarget.cursorX, 512);
    EXPECT_TRUE(areaSkill(app.get(), 2, 0, 0));
    ASSERT_EQ(input().groundTarget.results.size(), 1u);
    EXPECT_EQ(input().groundTarget.results[0][0], 9);
    EXPECT_EQ(input().groundTarget.results[0][4], -1);
    EXPECT_FALSE(input().groundTarget.active);
}

TEST_F(InputNatives, WalkToggleViewFlagsAndTheOwnVitalsOffset) {
    testing::LogCapture log;
    EXPECT_EQ(togglePcWalk(app.get(), false), 0) << "only reports";
    EXPECT_EQ(log.count("PC_WALK"), 0);
    EXPECT_EQ(togglePcWalk(app.get(), true), 1);
    EXPECT_EQ(log.count("PC_WALK 1"), 1);

    input().pressedHudControl = 5;
    setViewFlags(app.get(), 6);
    EXPECT_EQ(input().viewFlags, 2);
    EXPECT_EQ(input().pressedHudControl, 5);
    setViewFlags(app.get(), 1);
    EXPECT_EQ(input().pressedHudControl, 0);

    setOwnVitalsOffset(app.get(), 100000, std::numeric_limits<float>::infinity());
    EXPECT_EQ(input().ownVitals.offsetX, 32768);
    EXPECT_EQ(input().ownVitals.offsetY, 0);
}

TEST_F(InputNatives, TheOwnVitalsFrameIsReportedOnlyForTheCurrentSession) {
    OwnVitalsInfo info;
    EXPECT_FALSE(ownVitalsRect(app.get(), info));
    engine().resumed = 1;
    render::EngineInput::OwnVitalsFrame& frame = input().ownVitals;
    frame.laidOut = true;
    frame.base = {10, 20, 110, 60};
    frame.drawn = {15, 25, 115, 65};
    frame.scale = 2;
    {
        std::lock_guard<std::mutex> guard(worldMutex());
        render::LivePlayer& record = render::globalLivePlayer();
        record.playerPresent = 1;
        record.sessionActive = 1;
        record.sessionCount = 4;
        record.zoneMoves = 2;
    }
    frame.identity = {4, 1, 0, 1024, 576};
    EXPECT_FALSE(ownVitalsRect(app.get(), info)) << "laid out for another zone move";
    frame.identity[1] = 2;
    ASSERT_TRUE(ownVitalsRect(app.get(), info));
    EXPECT_EQ(info.drawn[0], 15);
    EXPECT_EQ(info.scale, 2);
    EXPECT_EQ(info.identity[3], 1024);
    input().viewFlags = 1;
    EXPECT_FALSE(ownVitalsRect(app.get(), info)) << "hidden while view bit 0 is on";
}

}  // namespace
}  // namespace qv::native
