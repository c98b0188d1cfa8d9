#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>

#include "render/records/engine.h"
#include "render/records/job_slot.h"
#include "render/records/prepared_scenes.h"
#include "testing/gl/headless_gl.h"

namespace qv::render {
namespace {

using testing::makeBuffer;
using testing::makeTexture;

TEST(JobSlots, AbandoningBreaksAPendingPromiseAndLeavesADeliveredOneAlone) {
    JobSlot<PreviewJob, int> slot;
    slot.arm();
    auto taskPromise = slot.promise;  // what a task would hold
    auto taskJob = slot.job;
    slot.cancel();
    EXPECT_EQ(taskJob->cancel.load(), 1);
    std::future<int> waiting = std::move(slot.result);
    slot.abandon();
    slot.release();
    try {
        waiting.get();
        ADD_FAILURE();
    } catch (const std::future_error& error) {
        EXPECT_EQ(error.code(), std::make_error_code(std::future_errc::broken_promise));
    }
    deliver(*taskPromise, 5);  // the late task's result goes nowhere, quietly

    JobSlot<PreviewJob, int> done;
    done.arm();
    deliver(*done.promise, 7);
    done.abandon();
    EXPECT_TRUE(done.ready());
    EXPECT_EQ(done.result.get(), 7);
}

TEST(JobSlots, APreviewIsDestroyedWithoutWaitingForItsTask) {
    std::shared_ptr<PreviewJob> taskJob;
    std::shared_ptr<std::promise<std::shared_ptr<PreviewJob>>> taskPromise;
    {
        MonsterPreviewGpu preview;
        preview.job.arm();
        taskJob = preview.job.job;
        taskPromise = preview.job.promise;
        preview.requestPending = 1;
    }
    // The task outlives its preview through its own references.
    EXPECT_EQ(taskJob->cancel.load(), 1);
    deliver(*taskPromise, std::shared_ptr<PreviewJob>(taskJob));
}

TEST(RendererRelease, RaisesTheCancelFlagBeforeWaitingAndSwallowsTheTasksError) {
    testing::HeadlessGl gl;
    PlayerRenderer players;
    auto cancel = std::make_shared<std::atomic<std::uint8_t>>(0);
    std::promise<PlayerRenderer::Instance> result;
    players.cancel = cancel;
    players.decode = result.get_future();
    std::thread task([cancel, &result] {
        while (cancel->load() == 0) std::this_thread::yield();
        result.set_exception(std::make_exception_ptr(std::runtime_error("Player decode cancelled")));
    });
    players.current.extraBuffer = makeBuffer();
    const GLuint extra = players.current.extraBuffer;
    players.lookCache->storePrepared(PlayerRenderer::Instance{}, "root");
    ASSERT_EQ(players.lookCache->lookCount(), 1u);
    players.releaseGpu();
    task.join();
    EXPECT_FALSE(players.decode.valid());
    EXPECT_EQ(players.cancel, nullptr);
    EXPECT_EQ(players.currentId, -1);
    EXPECT_FALSE(glIsBuffer(extra));
    EXPECT_EQ(players.lookCache->lookCount(), 0u);  // a new, empty look cache

    NpcRenderer npcs;
    std::promise<NpcRenderer::Model> model;
    npcs.decode = model.get_future();
    std::thread npcTask([&model] { model.set_value(NpcRenderer::Model{}); });
    npcs.modelTextures.push_back(makeTexture());
    const GLuint modelTexture = npcs.modelTextures[0];
    npcs.models[3].textures.push_back(makeTexture());
    npcs.entries[5].buffer = makeBuffer();
    const GLuint entryBuffer = npcs.entries[5].buffer;
    npcs.releaseGpu();
    npcTask.join();
    EXPECT_FALSE(glIsTexture(modelTexture));
    EXPECT_FALSE(glIsBuffer(entryBuffer));
    EXPECT_TRUE(npcs.models.empty());
    EXPECT_EQ(npcs.entries.count(5), 1u);  // entries stay, their GL state goes
    npcs.releaseGpu();
    players.releaseGpu();
}

TEST(RendererRelease, ProbeSceneAndObjectSetsDeleteTheirObjects) {
    testing::HeadlessGl gl;
    GLuint buffer = 0;
    GLuint texture = 0;
    {
        GraphicsProbeScene probe;
        probe.buffer = makeBuffer();
        probe.texture = makeTexture();
        buffer = probe.buffer;
        texture = probe.texture;
        probe.textures.push_back(makeTexture());
    }
    EXPECT_FALSE(glIsBuffer(buffer));
    EXPECT_FALSE(glIsTexture(texture));

    WorldObjects set;
    set.gpuTextures.push_back(makeTexture());
    set.shapeMatrices.resize(3);
    set.badakTextureIndex = 2;
    const GLuint objectTexture = set.gpuTextures[0];
    set.releaseAll();
    EXPECT_FALSE(glIsTexture(objectTexture));
    EXPECT_TRUE(set.shapeMatrices.empty());
    EXPECT_EQ(set.badakTextureIndex, -1);
    set.releaseAll();
}

TEST(EngineConstruction, EveryGroupStartsFromItsFixedValues) {
    auto engine = std::make_unique<Engine>(nullptr);
    EXPECT_EQ(engine->generation, 0);
    EXPECT_EQ(engine->display, nullptr);
    EXPECT_EQ(engine->frameCounter, 0);
    EXPECT_EQ(engine->lastFrameTime, engine->createdAt);
    EXPECT_EQ(engine->windowStart, engine->createdAt);
    EXPECT_EQ(engine->orbit[0], 3.49f);
    EXPECT_EQ(engine->orbit[1], 0.18f);
    EXPECT_EQ(engine->orbit[2], 5.0f);
    EXPECT_EQ(engine->distanceLimit, 600.0f);
    EXPECT_EQ(engine->secondEntryFactor, 4.5f);
    EXPECT_EQ(engine->equipmentWords[0], 0xFFFFFFu);
    EXPECT_EQ(engine->poseState.count, 3);
    EXPECT_EQ(engine->equipmentState.id, -1);
    EXPECT_EQ(engine->equipmentTime, -1.0f);
    EXPECT_EQ(engine->moveHold.since, -1.0f);
    EXPECT_EQ(engine->moveHold.interval, 0.5f);
    EXPECT_EQ(engine->moveHold.distance, 1e9f);
    EXPECT_EQ(engine->moveHold.targets[3], -10.0);
    EXPECT_EQ(engine->modelProgram.lastValue, -1.0f);
    EXPECT_EQ(engine->modelProgram.lastTime, -1e10f);
    EXPECT_EQ(engine->modelProgram.size, 256);
    EXPECT_EQ(engine->bloom.threshold, 0.72f);
    EXPECT_EQ(engine->effectRenderer.flags[1], 1);
    EXPECT_EQ(engine->capeKey[0], -2);
    EXPECT_EQ(engine->sky.id, -1);
    EXPECT_EQ(engine->zoneSwitchStart, -1.0);
    EXPECT_EQ(engine->fadeStart, -1.0);
    EXPECT_EQ(engine->secondCachedRevision, -1);
    EXPECT_EQ(engine->appliedEffectRevision, -1);
    EXPECT_EQ(engine->pathGrids[1].cells[0].cost, 1e9f);
    EXPECT_EQ(engine->pathGrids[1].cells[624].parent, -1);
    EXPECT_FALSE(engine->zoneThread.joinable());
    EXPECT_EQ(engine->dropException, &bridgeDescentAllowed);
    EXPECT_FALSE(engine->character.hasBounds());
    EXPECT_EQ(engine->portraits[1].ids[0], -2);
}

}  // namespace
}  // namespace qv::render
