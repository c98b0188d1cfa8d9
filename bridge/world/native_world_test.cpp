#include "bridge/world/native_world.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "assets/source/pc_asset_manager.h"
#include "render/actors/decode_pool.h"
#include "render/loading/world_values.h"
#include "render/records/live_player.h"
#include "render/worldlock/world_mutex.h"
#include "testing/gamedata/data_root.h"
#include "testing/gamedata/dds_writer.h"
#include "testing/gamedata/sky_files.h"
#include "testing/gl/headless_gl.h"
#include "testing/support/failure_text.h"
#include "testing/support/log_capture.h"
#include "testing/support/temp_dir.h"

namespace qv::native {
namespace {

using render::Engine;

int windowStandIn = 0;  // the record only needs a non-null window handle

std::size_t threadCount() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
    return count;
}

void resetGlobals() {
    std::lock_guard<std::mutex> guard(worldMutex());
    render::globalLivePlayer() = render::LivePlayer{};
    render::bridgeErrorText().clear();
}

// The demo root, which the world's load reads.
std::shared_ptr<PcAssetManagerObject> demoRoot() {
    static const testing::TempDir extra;
    return testing::completeDemoRoot(QV_DEMO_ROOT, extra.path());
}

// Creates a world whose start waits until the test has set the engine up.
NativeApp* createHeld() {
    NativeApp* app = createWorld(&windowStandIn, nullptr, "/data/files", demoRoot());
    holdWorldInit(app, true);
    while (!app->loaderDone.load()) std::this_thread::yield();
    return app;
}

void startFrames(NativeApp* app) {
    holdWorldInit(app, false);
    for (int i = 0; i < 100 && isWorldInitialised(app) == 0 && hasWorldFailed(app) == 0; ++i) worldFrame(app);
}

render::TextureImage rgbaPart(std::uint8_t seed) {
    render::TextureImage image;
    image.width = 4;
    image.height = 2;
    for (int i = 0; i < 8; ++i) {
        image.pixels.insert(image.pixels.end(), {static_cast<std::uint8_t>(seed + i), 7, static_cast<std::uint8_t>(i * 30), 255});
    }
    return image;
}

std::string readTexture(GLuint texture, int width, int height) {
    testing::OffscreenTarget target(width, height);
    testing::drawTextureToTarget(texture);
    return target.readPixels();
}

struct NativeWorld : ::testing::Test {
    testing::HeadlessGl gl{64, 64};
    testing::LogCapture log;
    void SetUp() override { resetGlobals(); }
    void TearDown() override { resetGlobals(); }
};

TEST_F(NativeWorld, StartsStopsRestartsAndTearsDownWithATwoPartPlayer) {
    const std::size_t threadsBefore = threadCount();
    NativeApp* app = createHeld();
    Engine& engine = *app->engine;
    EXPECT_EQ(engine.focused, 1);
    EXPECT_EQ(engine.resumed, 1);
    EXPECT_EQ(log.count("NATIVE_ABI pc-x64"), 1);

    engine.character.parts.resize(2);
    engine.character.parts[0].texture = rgbaPart(10);
    engine.character.parts[1].flags = ::m3::kPartClampFlag;
    testing::DdsSpec spec;
    spec.width = 8;
    spec.height = 8;
    engine.character.parts[1].texture = rgbaPart(90);
    engine.character.parts[1].texture.width = 8;
    engine.character.parts[1].texture.height = 8;
    engine.character.parts[1].texture.pixels.assign(8 * 8 * 4, 1);
    engine.character.parts[1].texture.source =
        std::make_shared<const std::vector<std::uint8_t>>(testing::writeDds(spec));
    startFrames(app);

    ASSERT_EQ(isWorldInitialised(app), 1);
    EXPECT_EQ(log.count("WORLD_INIT loaderMs="), 1);
    EXPECT_EQ(log.count("SURFACE_READY generation=1 GL=OpenGL ES 3"), 1);
    EXPECT_EQ(log.count("renderer=llvmpipe"), 1);
    EXPECT_EQ(worldFrame(app), 1);
    ASSERT_EQ(engine.modelTextures.size(), 2u);

    const render::TextureImage& first = engine.character.parts[0].texture;
    EXPECT_EQ(readTexture(engine.modelTextures[0], 4, 2), std::string(first.pixels.begin(), first.pixels.end()));
    const auto colour = testing::decodedColour(testing::DdsFormat::Dxt1, testing::levelColour(testing::DdsFormat::Dxt1, spec.base, 0));
    std::string expected;
    for (int i = 0; i < 64; ++i) expected.append(reinterpret_cast<const char*>(colour.data()), 4);
    EXPECT_EQ(readTexture(engine.modelTextures[1], 8, 8), expected);
    GLint wrap = 0;
    glBindTexture(GL_TEXTURE_2D, engine.modelTextures[0]);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    EXPECT_EQ(wrap, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, engine.modelTextures[1]);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap);
    EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);

    postAppCommand(app, 1);  // window ready again while live: no second start
    EXPECT_EQ(engine.generation, 1);

    const std::vector<GLuint> textures = {engine.modelTextures[0], engine.modelTextures[1], engine.whiteTexture};
    const std::vector<GLuint> buffers = {engine.modelBuffer, engine.screenBuffer, engine.valetBuffer};
    const std::vector<GLuint> programs = {engine.basicProgram, engine.screenProgram};
    for (GLuint t : textures) EXPECT_TRUE(glIsTexture(t));
    for (GLuint p : programs) EXPECT_TRUE(glIsProgram(p));
    postAppCommand(app, 2);
    EXPECT_EQ(log.count("SURFACE_STOP"), 1);
    for (GLuint t : textures) EXPECT_FALSE(glIsTexture(t));
    for (GLuint b : buffers) EXPECT_FALSE(glIsBuffer(b));
    for (GLuint p : programs) EXPECT_FALSE(glIsProgram(p));
    EXPECT_EQ(engine.display, nullptr);
    EXPECT_EQ(worldFrame(app), 0);

    engine.frameCounter = 9;
    postAppCommand(app, 1);
    EXPECT_EQ(log.count("SURFACE_READY generation=2"), 1);
    EXPECT_EQ(engine.frameCounter, 0);
    EXPECT_GE(engine.windowStart, engine.createdAt);
    EXPECT_EQ(engine.modelTextures.size(), 2u);

    destroyWorld(app);
    EXPECT_EQ(log.count("ACTIVITY_DESTROYED"), 1);
    EXPECT_EQ(log.count("SURFACE_STOP"), 2);
    EXPECT_EQ(threadCount(), threadsBefore);
}

TEST_F(NativeWorld, BeforeTheStartCommandsOnlyMoveFocusAndResume) {
    NativeApp* app = createHeld();
    Engine& engine = *app->engine;
    struct Step {
        std::int32_t command;
        std::uint8_t focused;
        std::uint8_t resumed;
    };
    for (const Step& step : {Step{7, 0, 1}, Step{13, 0, 0}, Step{1, 0, 0}, Step{2, 0, 0}, Step{14, 0, 0},
                             Step{6, 1, 0}, Step{11, 1, 1}, Step{10, 1, 1}}) {
        postAppCommand(app, step.command);
        EXPECT_EQ(engine.focused, step.focused) << step.command;
        EXPECT_EQ(engine.resumed, step.resumed) << step.command;
    }
    EXPECT_EQ(engine.display, nullptr);
    EXPECT_EQ(log.count("SURFACE"), 0);

    startFrames(app);
    postAppCommand(app, 7);
    EXPECT_EQ(log.count("FOCUS_LOST"), 1);
    postAppCommand(app, 6);
    EXPECT_EQ(log.count("FOCUS_GAINED"), 1);
    postAppCommand(app, 13);
    EXPECT_EQ(engine.resumed, 0);
    EXPECT_EQ(worldFrame(app), 0);  // paused: no frame
    postAppCommand(app, 11);
    EXPECT_EQ(engine.resumed, 1);
    EXPECT_EQ(engine.generation, 1);
    postAppCommand(app, 14);
    postAppCommand(app, 11);
    EXPECT_EQ(engine.generation, 2);
    destroyWorld(app);
}

TEST_F(NativeWorld, AStartWithoutACurrentSurfaceFailsTheWorld) {
    NativeApp* app = createHeld();
    {
        std::lock_guard<std::mutex> guard(worldMutex());
        render::globalLivePlayer().sessionActive = 1;
    }
    gl.makeCurrentWithoutSurface();
    startFrames(app);
    EXPECT_EQ(hasWorldFailed(app), 1);
    EXPECT_EQ(render::copyGlobalLivePlayer().sessionActive, 0);  // the session's movement stops with the world
    EXPECT_EQ(app->engine->errorText, "PC: geçerli EGL bağlamı yok");
    {
        std::lock_guard<std::mutex> guard(worldMutex());
        EXPECT_EQ(render::bridgeErrorText(), "PC: geçerli EGL bağlamı yok");
    }
    EXPECT_EQ(log.count("ERROR PC: geçerli EGL bağlamı yok"), 1);
    EXPECT_EQ(log.count("SURFACE_STOP"), 1);  // the stop runs with nothing to release
    EXPECT_EQ(worldFrame(app), 0);
    gl.makeCurrent();
    destroyWorld(app);
}

TEST_F(NativeWorld, AWorldWithoutAWindowNeverStartsItsSurface) {
    NativeApp* app = createWorld(nullptr, nullptr, nullptr);
    while (!app->loaderDone.load()) std::this_thread::yield();
    worldFrame(app);
    EXPECT_EQ(isWorldInitialised(app), 1);
    EXPECT_EQ(log.count("SURFACE_READY"), 0);
    EXPECT_EQ(app->engine->display, nullptr);
    destroyWorld(app);
}

TEST_F(NativeWorld, TheZoneWorkerIsCancelledAndJoinedAtStopAndAtDestruction) {
    NativeApp* app = createHeld();
    startFrames(app);
    Engine& engine = *app->engine;
    auto job = std::make_shared<Engine::ZoneLoadJob>();
    auto second = std::make_shared<Engine::ZoneLoadJob>();
    job->zone = second->zone = 21;
    // Every read lasts until its job is cancelled.
    auto manager = std::make_shared<PcAssetManagerObject>();
    manager->packReader = [job, second](const std::string&, std::string&) {
        const Engine::ZoneLoadJob& reading = second->started ? *second : *job;
        while (!reading.isCancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return false;
    };
    app->glue.assetManager = manager;
    engine.startZoneWorker(job);
    EXPECT_TRUE(job->started);
    EXPECT_EQ(testing::failureText([&] { engine.startZoneWorker(std::make_shared<Engine::ZoneLoadJob>()); }),
              "Zone worker still running");
    engine.zoneJob = job;
    GLuint sceneTexture = 0;
    glGenTextures(1, &sceneTexture);
    glBindTexture(GL_TEXTURE_2D, sceneTexture);
    engine.sceneGpu.texture = sceneTexture;
    postAppCommand(app, 2);
    EXPECT_TRUE(job->isDone());
    const std::string cancelled = testing::failureText([&] { std::rethrow_exception(job->error); });
    EXPECT_TRUE(cancelled == "Asset preparation cancelled" || cancelled == "Zone preparation cancelled") << cancelled;
    EXPECT_FALSE(engine.zoneThread.joinable());
    EXPECT_EQ(engine.zoneJob, nullptr);
    EXPECT_FALSE(glIsTexture(sceneTexture));

    postAppCommand(app, 1);
    engine.startZoneWorker(second);
    engine.zoneJob = second;
    destroyWorld(app);  // the worker still runs: cancelled and joined
    EXPECT_TRUE(second->isDone());
    EXPECT_EQ(log.count("ACTIVITY_DESTROYED"), 1);
}

TEST_F(NativeWorld, TheLiveWorldStartArmsTheZoneJobAndSkipsBadEffects) {
    render::resetSession(21, 10.0f, 20.0f, 0.0f, 1, false);
    {
        std::lock_guard<std::mutex> guard(worldMutex());
        render::globalLivePlayer().looks[0] = 1;  // the race whose body the load reads
    }
    NativeApp* app = createHeld();
    Engine& engine = *app->engine;
    engine.liveWorld = 1;
    engine.sceneGeometry.reset();  // a load that left no scene
    engine.skyCatalog.files = testing::plainSkyTextureFiles();  // as the initial load leaves it
    engine.effects[0].effectTextures[30003] = {};  // present, nothing to upload
    render::worldReady.store(true);
    startFrames(app);
    ASSERT_EQ(isWorldInitialised(app), 1);
    EXPECT_EQ(hasWorldFailed(app), 0);
    ASSERT_NE(engine.zoneJob, nullptr);
    EXPECT_EQ(engine.zoneJob->zone, 21);
    EXPECT_FALSE(render::worldReady.load());
    EXPECT_EQ(render::loadProgress.load(), 45);
    EXPECT_EQ(log.count("SKILL_FX_ERROR invalid map<K, T> key id="), 6);
    EXPECT_EQ(log.count("SKILL_FX_ERROR invalid map<K, T> key id=30001"), 1);
    EXPECT_EQ(log.count("SURFACE_READY generation=1"), 1);
    render::worldReady.store(true);
    destroyWorld(app);
}

TEST_F(NativeWorld, OutsideTheWorldTheStartBuildsTheSceneOrTakesTheInitialUpload) {
    for (bool initial : {false, true}) {
        SCOPED_TRACE(initial);
        NativeApp* app = createHeld();
        Engine& engine = *app->engine;
        engine.liveWorld = 1;
        engine.skyCatalog.files = testing::plainSkyTextureFiles();
        engine.environment = {};
        engine.environment.textures.push_back(rgbaPart(3));
        engine.environment.rivers = {1};
        engine.sceneGeometry.reset();
        if (initial) {
            auto upload = std::make_shared<render::SceneUploadGeometry>();
            upload->shapeFirst = {0, 3};
            upload->shapeCount = {3, 3};
            engine.sceneGeometry = upload;
        }
        startFrames(app);
        ASSERT_EQ(isWorldInitialised(app), 1);
        EXPECT_EQ(hasWorldFailed(app), 0);
        EXPECT_EQ(engine.zoneJob, nullptr);
        EXPECT_NE(engine.sky.textures[0], 0u);
        if (initial) {
            EXPECT_TRUE(engine.initialUploadPending);
            EXPECT_EQ(engine.sceneGpu.shapeFirst.size(), 2u);
            EXPECT_TRUE(engine.scene.textures.empty());  // the environment waits for the scene upload
        } else {
            EXPECT_NE(engine.sceneGpu.upload, nullptr);  // an empty upload the frame completes
            ASSERT_EQ(engine.scene.textures.size(), 1u);
            EXPECT_TRUE(glIsTexture(engine.scene.textures[0]));
        }
        const GLuint sky = engine.sky.textures[0];
        destroyWorld(app);
        EXPECT_FALSE(glIsTexture(sky));
    }
}

TEST_F(NativeWorld, TheStopKeepsLiveEffectsOnlyWhenTheOwnPlayerKeepsTheSession) {
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        render::resetSession(21, 0.0f, 0.0f, 0.0f, 1, false);
        {
            std::lock_guard<std::mutex> guard(worldMutex());
            render::globalLivePlayer().sessionActive = keep ? 1 : 0;
            render::globalLivePlayer().looks[0] = 1;
        }
        NativeApp* app = createHeld();
        Engine& engine = *app->engine;
        startFrames(app);
        render::CombatFx::Event live;
        live.remainingTime = 1.0f;
        render::CombatFx::Event ended;
        engine.effects[1].events = {live, ended, live};
        postAppCommand(app, 2);
        EXPECT_EQ(engine.effects[1].events.size(), keep ? 2u : 0u);
        destroyWorld(app);
        render::worldReady.store(true);
    }
}

TEST_F(NativeWorld, AHiddenWorldDrawsNothingUntilItIsShownAgain) {
    NativeApp* app = createHeld();
    startFrames(app);
    ASSERT_EQ(worldFrame(app), 1);
    Engine& engine = *app->engine;
    const double before = engine.lastFrameTime;
    setWorldShown(app, 0);
    EXPECT_EQ(engine.resumed, 0);
    EXPECT_GE(engine.lastFrameTime, before);
    EXPECT_EQ(worldFrame(app), 0);
    setWorldShown(app, 1);
    EXPECT_EQ(worldFrame(app), 1);
    setWorldShown(nullptr, 1);  // nothing to show
    destroyWorld(app);
}

TEST_F(NativeWorld, APresentableWorldIsStartedWithItsSceneAndSessionAndNoError) {
    NativeApp* app = createHeld();
    EXPECT_EQ(isWorldPresentable(app), 0);  // not started yet
    startFrames(app);
    Engine& engine = *app->engine;
    EXPECT_EQ(isWorldPresentable(app), 0);  // no scene
    engine.liveWorld = 1;
    EXPECT_EQ(isWorldPresentable(app), 1);
    struct Case {
        const char* name;
        void (*spoil)(NativeApp&);
        void (*mend)(NativeApp&);
    };
    const Case cases[] = {
        {"zone switch in flight", [](NativeApp&) { render::worldReady.store(false); },
         [](NativeApp&) { render::worldReady.store(true); }},
        {"error text", [](NativeApp& a) { a.engine->errorText = "x"; }, [](NativeApp& a) { a.engine->errorText.clear(); }},
        {"player without a session", [](NativeApp& a) { a.engine->worldEntry = 1; },
         [](NativeApp& a) { a.engine->ownPlayer.sessionActive = 1; }},
        {"failed", [](NativeApp& a) { a.failed.store(true); }, [](NativeApp& a) { a.failed.store(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil(*app);
        EXPECT_EQ(isWorldPresentable(app), 0);
        c.mend(*app);
        EXPECT_EQ(isWorldPresentable(app), 1);
    }
    engine.liveWorld = 0;
    engine.worldEntry = 0;
    destroyWorld(app);
    EXPECT_EQ(isWorldPresentable(nullptr), 0);
}

TEST_F(NativeWorld, TheTearDownWaitsForTheDecodeTasksStillRunning) {
    NativeApp* app = createHeld();
    startFrames(app);
    std::atomic<bool> release{false};
    std::atomic<bool> finished{false};
    std::future<void> task = render::DecodePool::shared().submit([&] {
        while (!release.load()) std::this_thread::yield();
        finished.store(true);
    });
    std::atomic<bool> destroyed{false};
    std::thread destroyer([&] {
        destroyWorld(app);
        destroyed.store(true);
    });
    while (log.count("ACTIVITY_DESTROYED") == 0) std::this_thread::yield();
    EXPECT_FALSE(destroyed.load()) << "the tear-down is still waiting for the task";
    release.store(true);
    destroyer.join();
    EXPECT_TRUE(finished.load());
    task.get();
}

}  // namespace
}  // namespace qv::native
