#include "bridge/world/image_natives.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "bridge/world/native_world.h"
#include "render/records/engine.h"
#include "render/records/live_player.h"
#include "render/worldlock/world_mutex.h"

namespace qv::native {
namespace {

// A world record with an engine and no load thread: the natives touch only
// the engine's preview renderers, the scene image request and the world
// input record's counts.
struct ImageNatives : ::testing::Test {
    void SetUp() override {
        app->engine = std::make_unique<render::Engine>(&app->glue);
        app->glue.engine = app->engine.get();
        std::lock_guard<std::mutex> guard(worldMutex());
        render::globalLivePlayer() = render::LivePlayer{};
    }
    void TearDown() override {
        std::lock_guard<std::mutex> guard(worldMutex());
        render::globalLivePlayer() = render::LivePlayer{};
    }
    render::PreviewRenderers& previews() { return app->engine->previews; }
    std::uint32_t sceneRevision() {
        std::lock_guard<std::mutex> hold(app->sceneImage.mutex);
        return app->sceneImage.revision;
    }
    // What the renderers would publish for the current world.
    render::RenderedWorld world() {
        std::lock_guard<std::mutex> guard(worldMutex());
        return {render::globalLivePlayer().sessionCount, render::globalLivePlayer().zoneMoves,
                app->engine->generation};
    }

    std::unique_ptr<NativeApp> app = std::make_unique<NativeApp>();
};

TEST_F(ImageNatives, WithoutAnEngineEveryNativeAnswersNothing) {
    NativeApp bare;
    render::PreviewPicture picture;
    SceneImageInfo info;
    PreviewSlotStatus status[4];
    const std::vector<std::int32_t> equipment(54, 1);
    EXPECT_FALSE(requestSceneImage(nullptr, 64, 64, 0, 0));
    EXPECT_FALSE(requestSceneImage(&bare, 64, 64, 0, 0));
    EXPECT_FALSE(setSceneImageOverlay(&bare, 0, 0, nullptr));
    EXPECT_FALSE(sceneImageState(&bare, info));
    EXPECT_FALSE(requestPreviewImageA(&bare, 1, 1, 1, 64, 64));
    EXPECT_EQ(takePreviewImageB(&bare, picture), 0);
    EXPECT_FALSE(requestPreviewSlot(&bare, 0, 1, 64, 64, 1, 100, 0, 0, 0));
    EXPECT_FALSE(isPreviewSlotCurrent(&bare, 0));
    EXPECT_FALSE(previewSlotStatus(&bare, status));
    EXPECT_FALSE(requestLookImage(&bare, 1, 0, 1, 0, 0, equipment.data(), 54, 64, 64));
    EXPECT_EQ(takeLookImage(&bare, picture), 0);
}

TEST_F(ImageNatives, SceneImageSizesRevisionsAndTheOverlay) {
    struct Case {
        int width, height;
        bool accepted;
    };
    for (const Case c : {Case{20, 20, false}, Case{0, 5, false}, Case{31, 100, false}, Case{1537, 64, false},
                         Case{64, 2049, false}, Case{32, 32, true}, Case{1536, 2048, true}, Case{0, 0, true}}) {
        EXPECT_EQ(requestSceneImage(app.get(), c.width, c.height, 0, 0), c.accepted) << c.width << " x " << c.height;
    }

    const std::uint32_t start = sceneRevision();
    ASSERT_TRUE(requestSceneImage(app.get(), 256, 128, 1, 2));
    ASSERT_TRUE(requestSceneImage(app.get(), 256, 128, 1, 2));
    EXPECT_EQ(sceneRevision(), start + 1) << "a renewal of the same request changes nothing";
    std::vector<std::int32_t> pixels(64, 0x7F102030);
    EXPECT_FALSE(setSceneImageOverlay(app.get(), 65, 10, pixels.data()));
    EXPECT_TRUE(setSceneImageOverlay(app.get(), 8, 8, pixels.data()));
    EXPECT_TRUE(setSceneImageOverlay(app.get(), 8, 8, pixels.data()));
    EXPECT_EQ(sceneRevision(), start + 2) << "the same picture twice advances once";
    pixels[5] = 0;
    EXPECT_TRUE(setSceneImageOverlay(app.get(), 8, 8, pixels.data()));
    EXPECT_EQ(sceneRevision(), start + 3);
    EXPECT_TRUE(setSceneImageOverlay(app.get(), 0, 0, nullptr));
    EXPECT_TRUE(setSceneImageOverlay(app.get(), 0, 0, nullptr));
    EXPECT_EQ(sceneRevision(), start + 4) << "dropping an overlay that is gone changes nothing";

    // The finished image is reported only at the requested size, while the request lives.
    SceneImageInfo info;
    EXPECT_FALSE(sceneImageState(app.get(), info)) << "nothing rendered yet";
    {
        std::lock_guard<std::mutex> hold(previews().scene.mutex);
        previews().scene.ready = true;
        previews().scene.picture = {77, 256, 128, 0};
        previews().scene.values[1] = 9;
    }
    ASSERT_TRUE(sceneImageState(app.get(), info));
    EXPECT_EQ(info.picture.texture, 77u);
    EXPECT_EQ(info.values[1], 9);
    ASSERT_TRUE(requestSceneImage(app.get(), 512, 128, 1, 2));
    EXPECT_FALSE(sceneImageState(app.get(), info)) << "rendered for another size";
    ASSERT_TRUE(requestSceneImage(app.get(), 256, 128, 1, 2));
    ASSERT_TRUE(setSceneImageOverlay(app.get(), 8, 8, pixels.data()));
    std::this_thread::sleep_for(std::chrono::milliseconds(750));
    EXPECT_FALSE(sceneImageState(app.get(), info)) << "not renewed for 0.7 s";
    ASSERT_TRUE(requestSceneImage(app.get(), 256, 128, 1, 2));
    EXPECT_TRUE(sceneImageState(app.get(), info));
    std::lock_guard<std::mutex> hold(app->sceneImage.mutex);
    EXPECT_EQ(app->sceneImage.overlay, nullptr) << "the late renewal dropped the overlay";
}

TEST_F(ImageNatives, KeyedPreviewsCheckTheirRequestAndAnswerOnlyForTheCurrentWorld) {
    struct Case {
        std::int64_t id;
        int a, b, width, height;
        bool accepted;
    };
    for (const Case c : {Case{0, 1, 1, 64, 64, false}, Case{5, 0, 1, 64, 64, false}, Case{5, 1, 65536, 64, 64, false},
                         Case{5, 1, 1, 15, 64, false}, Case{5, 1, 1, 64, 513, false}, Case{5, 65535, 1, 16, 512, true}}) {
        EXPECT_EQ(requestPreviewImageA(app.get(), c.id, c.a, c.b, c.width, c.height), c.accepted) << c.id;
    }
    ASSERT_TRUE(requestPreviewImageA(app.get(), 5, 3, 4, 64, 32));
    render::PreviewPicture picture;
    EXPECT_EQ(takePreviewImageA(app.get(), picture), 0) << "nothing rendered";
    {
        render::KeyedPreviewRenderer& a = previews().a;
        std::lock_guard<std::mutex> hold(a.mutex);
        a.ready = true;
        a.renderedFor = {5, 3, 4, 64, 32};
        a.world = world();
        a.picture = {11, 64, 32, 1};
        a.revision = 0x7FFFFFFEu + 6u;
    }
    EXPECT_EQ(takePreviewImageA(app.get(), picture), 7);
    EXPECT_EQ(picture.texture, 11u);
    EXPECT_EQ(takePreviewImageB(app.get(), picture), 0) << "the other renderer has nothing";
    {
        std::lock_guard<std::mutex> guard(worldMutex());
        ++render::globalLivePlayer().zoneMoves;
    }
    EXPECT_EQ(takePreviewImageA(app.get(), picture), 0) << "rendered before the zone move";

    EXPECT_TRUE(requestPreviewImageA(app.get(), 6, 0, 0, 0, 0)) << "another id's release is accepted";
    EXPECT_EQ(previews().a.request.id, 5) << "and changes nothing";
    EXPECT_TRUE(requestPreviewImageA(app.get(), 5, 0, 0, 0, 0));
    EXPECT_EQ(previews().a.request.id, 0);
}

TEST_F(ImageNatives, PreviewSlotsCheckEveryValueAndReportACurrentRender) {
    struct Case {
        const char* what;
        int slot, width, height, race, scale, a, b, c;
        bool accepted;
    };
    for (const Case c : {Case{"race 5", 0, 64, 64, 5, 100, 0, 0, 0, false}, Case{"race 7", 1, 64, 64, 7, 100, 0, 0, 0, false},
                         Case{"race 15", 1, 64, 64, 15, 100, 0, 0, 0, false}, Case{"race 6", 1, 64, 64, 6, 100, 0, 0, 0, true},
                         Case{"race 11", 2, 64, 1024, 11, 300, 7, 7, 3, true}, Case{"height", 2, 64, 1025, 11, 100, 0, 0, 0, false},
                         Case{"scale", 2, 64, 64, 1, 99, 0, 0, 0, false}, Case{"option", 2, 64, 64, 1, 100, 0, 0, 4, false},
                         Case{"slot 4", 4, 64, 64, 1, 100, 0, 0, 0, false}, Case{"slot -1", -1, 64, 64, 1, 100, 0, 0, 0, false}}) {
        EXPECT_EQ(requestPreviewSlot(app.get(), c.slot, 9, c.width, c.height, c.race, c.scale, c.a, c.b, c.c), c.accepted)
            << c.what;
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(requestPreviewSlot0(app.get(), 9, 64, 64, 1, 100, 0, 0, 0, 0x1000000, 0));
    EXPECT_FALSE(requestPreviewSlot0(app.get(), 9, 64, 64, 1, 100, 0, 0, 0, 0, nan));
    EXPECT_FALSE(requestPreviewSlot0(app.get(), 9, 64, 64, 1, 100, 0, 0, 0, 0, 180.5f));
    ASSERT_TRUE(requestPreviewSlot0(app.get(), 9, 64, 96, 2, 150, 1, 2, 3, 0xFF8000, -30.0f));
    EXPECT_FALSE(isPreviewSlotCurrent(app.get(), 0));
    {
        std::lock_guard<std::mutex> hold(previews().slots.mutex);
        render::PreviewSlots::Slot& slot = previews().slots.slots[0];
        EXPECT_EQ(slot.request.flag, 1);
        slot.renderedFor = slot.request;
        slot.world = world();
        slot.picture = {21, 64, 96, 0};
        slot.done = true;
    }
    render::PreviewPicture picture;
    EXPECT_TRUE(isPreviewSlotCurrent(app.get(), 0));
    ASSERT_TRUE(takePreviewSlotImage(app.get(), 0, picture));
    EXPECT_EQ(picture.texture, 21u);
    EXPECT_FALSE(isPreviewSlotCurrent(app.get(), 4));
    PreviewSlotStatus status[4];
    ASSERT_TRUE(previewSlotStatus(app.get(), status));
    EXPECT_EQ(status[0].id, 9);
    EXPECT_EQ(status[0].height, 96);
    EXPECT_TRUE(status[0].done);

    ASSERT_TRUE(requestPreviewSlot0(app.get(), 9, 64, 96, 3, 150, 1, 2, 3, 0xFF8000, -30.0f));
    EXPECT_FALSE(isPreviewSlotCurrent(app.get(), 0)) << "another race than the render's";
    EXPECT_TRUE(requestPreviewSlot(app.get(), 0, 0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(previews().slots.slots[0].request.tint, 0xFFFFFFu);
    EXPECT_EQ(previews().slots.slots[0].request.id, 0);

    // Slot 3's release clears its render only for its own request.
    ASSERT_TRUE(requestPreviewSlot3(app.get(), 40, 64, 64, 1, 100, 0, 0, 0x102030));
    EXPECT_FALSE(requestPreviewSlot3(app.get(), 41, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(previews().slots.slots[3].request.id, 40);
    EXPECT_TRUE(requestPreviewSlot3(app.get(), 40, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(previews().slots.slots[3].request.id, 0);
}

TEST_F(ImageNatives, TheLookNeedsFiftyFourItemsAndAnswersAnEqualRequestOnly) {
    std::vector<std::int32_t> equipment(54, 3);
    EXPECT_FALSE(requestLookImage(app.get(), 1, 0, 1, 0, 0, equipment.data(), 53, 64, 64));
    EXPECT_FALSE(requestLookImage(app.get(), 1, 0, 1, 0, 0, nullptr, 54, 64, 64));
    EXPECT_FALSE(requestLookImage(app.get(), 1, 0, 15, 0, 0, equipment.data(), 54, 64, 64));
    EXPECT_FALSE(requestLookImage(app.get(), 1, -1, 1, 0, 0, equipment.data(), 54, 64, 64));
    EXPECT_FALSE(requestLookImage(app.get(), 1, 0, 1, 256, 0, equipment.data(), 54, 64, 64));
    ASSERT_TRUE(requestLookImage(app.get(), 1, 0, 14, 255, 0, equipment.data(), 54, 64, 64));
    {
        std::lock_guard<std::mutex> hold(previews().look.mutex);
        previews().look.ready = true;
        previews().look.renderedFor = previews().look.request;
        previews().look.picture = {31, 64, 64, 0};
    }
    render::PreviewPicture picture;
    EXPECT_EQ(takeLookImage(app.get(), picture), 1);
    equipment[53] = 4;
    ASSERT_TRUE(requestLookImage(app.get(), 1, 0, 14, 255, 0, equipment.data(), 54, 64, 64));
    EXPECT_EQ(takeLookImage(app.get(), picture), 0) << "rendered for other equipment";
    EXPECT_TRUE(requestLookImage(app.get(), 1, 0, 0, 0, 0, equipment.data(), 54, 0, 0));
    EXPECT_EQ(previews().look.request.id, 0);
}

}  // namespace
}  // namespace qv::native
