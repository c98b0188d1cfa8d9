// The zone switch on Mesa: a live engine over the generated world in a data
// folder, its frames driven by the test. Blank opaque frames while a switch
// runs, the log lines of each kind of switch in order, the vertex pages on
// the GPU equal to the pages the job built, the player placed with the world
// marked ready, and the failures that reach the frame entry point.

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "assets/source/pc_asset_manager.h"
#include "render/formats/asset_keys.h"
#include "render/formats/format_settings.h"
#include "render/loading/android_asset_source.h"
#include "render/loading/world_values.h"
#include "render/records/engine.h"
#include "render/worldlock/world_mutex.h"
#include "testing/gamedata/data_root.h"
#include "testing/gamedata/mini_world.h"
#include "testing/gamedata/sky_files.h"
#include "testing/gl/headless_gl.h"
#include "testing/support/failure_text.h"
#include "testing/support/log_capture.h"
#include "testing/support/temp_dir.h"

namespace qv::render {
namespace {

constexpr std::uint64_t kLargeMachine = 16ULL << 30;
constexpr std::uint64_t kSmallMachine = 8ULL << 30;

class LiveEngine : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = new testing::TempDir;
        world_ = new testing::MiniWorld(testing::miniWorld());
        testing::writeDataFolder(root_->path(), testing::worldFiles(*world_));
        auto manager = std::make_shared<PcAssetManagerObject>();
        manager->roots = {testing::dataFolderOf(root_->path()).string()};
        m3::installAssetKeys(androidAssetSource(manager, "", {}));
    }
    static void TearDownTestSuite() {
        m3::installFormatSettings(m3::FormatSettings{});
        delete world_;
        delete root_;
    }

    LiveEngine() : gl(64, 64) {
        auto manager = std::make_shared<PcAssetManagerObject>();
        manager->roots = {testing::dataFolderOf(root_->path()).string()};
        glue.window = &glue;  // any window: the surface is the context's
        glue.assetManager = manager;
        request(21, 300, 150);
        engine = std::make_unique<Engine>(&glue);
        glue.engine = engine.get();
        engine->clock = [this] { return clockSeconds; };
        engine->liveWorld = 1;
        engine->worldEntry = 1;
        prefetchZoneHint.store(-1);
    }
    ~LiveEngine() override {
        engine.reset();
        totalPhysicalMemory.store(0);
    }

    // A new live request as the bridge posts it: the zone-move count grows
    // with every change of zone.
    void request(std::int32_t zone, float x, float z) {
        std::lock_guard<std::mutex> guard(native::worldMutex());
        LivePlayer& player = globalLivePlayer();
        if (player.zone() != zone) ++player.zoneMoves;
        player.zoneId = static_cast<std::uint32_t>(zone);
        player.x = x;
        player.z = z;
        player.y = 0;
        player.playerPresent = 1;
        player.sessionActive = 1;
        loadProgress.store(0);
    }

    // One frame, 16 ms on the engine's clock later.
    void frame() {
        clockSeconds += 0.016;
        engine->draw();
    }
    // Frames until the world is drawn again; every blank frame in between
    // reads back opaque black.
    void framesUntilPlaced() {
        for (int count = 0;; ++count) {
            frame();
            const std::string pixel = centrePixel();
            if (worldReady.load() && pixel != std::string("\0\0\0\xff", 4)) return;
            ASSERT_EQ(pixel, std::string("\0\0\0\xff", 4)) << "frame " << count;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Frames until a terrain-first switch has finished.
    void framesUntilFinished() {
        while (engine->finishingJob) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    std::string centrePixel() {
        unsigned char rgba[4] = {};
        glReadPixels(32, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return std::string(reinterpret_cast<char*>(rgba), 4);
    }

    // The stage names, in order, of the ZONE_CPU_STAGE lines, and the event
    // words of the other lines the switch logs.
    static std::vector<std::string> events(const testing::LogCapture& log) {
        std::vector<std::string> found;
        for (const std::string& line : log.lines()) {
            if (auto at = line.find("ZONE_CPU_STAGE "); at != std::string::npos) {
                const auto stage = line.find("stage=", at) + 6;
                found.push_back(line.substr(stage, line.find(' ', stage) - stage));
                continue;
            }
            for (const char* word : {"ZONE_BEGIN ", "ZONE_REVEAL ", "ZONE_READY ", "ZONE_RESIDENCY ",
                                     "ZONE_RESIDENCY_HIT ", "ZONE_SAME_MAP ", "ZONE_PREFETCH ",
                                     "ZONE_PREFETCH_DROPPED "}) {
                if (line.find(word) != std::string::npos) found.push_back(std::string(word, std::strlen(word) - 1));
            }
        }
        return found;
    }
    static std::string lineWith(const testing::LogCapture& log, const std::string& part) {
        for (const std::string& line : log.lines()) {
            if (line.find(part) != std::string::npos) return line;
        }
        return {};
    }

    // Starts the surface: a live engine without a scene from the load
    // loads its first zone as a whole-zone job.
    void startSurface() {
        engine->skyCatalog.files = testing::plainSkyTextureFiles();  // as the initial load leaves it
        engine->init();
        ASSERT_NE(engine->zoneJob, nullptr);
    }

    static testing::TempDir* root_;
    static testing::MiniWorld* world_;
    testing::HeadlessGl gl;
    NativeAppGlue glue;
    std::unique_ptr<Engine> engine;
    double clockSeconds = 1000.0;
};

testing::TempDir* LiveEngine::root_ = nullptr;
testing::MiniWorld* LiveEngine::world_ = nullptr;

using Events = std::vector<std::string>;
const Events kWholeZoneStages{"terrain", "world", "baked-shadow", "collision", "environment", "grass-floor", "geometry"};

TEST_F(LiveEngine, TheFirstZoneIsAWholeZoneJobWhosePagesReachTheGpu) {
    totalPhysicalMemory.store(kLargeMachine);
    testing::LogCapture log;
    startSurface();
    const std::shared_ptr<const SceneUploadGeometry> built = engine->zoneJob->fullGeometry;
    framesUntilPlaced();
    EXPECT_EQ(events(log), (Events{"terrain", "world", "baked-shadow", "collision", "environment", "grass-floor",
                                   "geometry", "ZONE_READY"}));
    EXPECT_NE(lineWith(log, "ZONE_READY zone=21 shapes="), "");
    EXPECT_EQ(lineWith(log, "terrainFirst=1"), "");
    EXPECT_TRUE(worldReady.load());
    EXPECT_EQ(loadProgress.load(), 100);
    EXPECT_EQ(engine->loadedZone, 21);
    EXPECT_EQ(engine->zoneJob, nullptr);
    // The pages on the GPU hold what the job built.
    std::string terrainStream;
    for (const VertexPage& page : engine->sceneGpu.terrainPages.pages) terrainStream += testing::readBuffer(page.buffer);
    ASSERT_FALSE(built->vertices.empty());
    EXPECT_EQ(terrainStream, std::string(reinterpret_cast<const char*>(built->vertices.data()),
                                         built->vertices.size() * sizeof(DetailVertex)));
    std::int64_t objectVertices = 0;
    for (std::int32_t count : built->shapeCount) objectVertices += count;
    std::int64_t near = 0;
    for (const VertexPage& page : engine->sceneGpu.objectPages.pages) {
        if (page.firstVertex < objectVertices) near += page.vertexCount;
    }
    EXPECT_EQ(near, objectVertices);
    EXPECT_EQ(engine->sceneGpu.shapeCount, built->shapeCount);
    // The copies that only fed the upload are gone.
    EXPECT_NE(lineWith(log, "PC_SCENE_UPLOAD_RELEASE zone=21 bytes="), "");
    EXPECT_TRUE(engine->terrain.detailVertices.empty());
    EXPECT_FALSE(engine->terrain.heights.empty());
}

Events stagesOf(const Events& all) {
    Events stages;
    for (const std::string& event : all) {
        if (event.find("ZONE_") != 0) stages.push_back(event);
    }
    return stages;
}

std::ptrdiff_t indexOf(const Events& all, const std::string& event) {
    return std::find(all.begin(), all.end(), event) - all.begin();
}

const Events kTerrainFirstStages{"terrain",     "reveal",      "world",    "baked-shadow", "collision",
                                 "environment", "grass-floor", "geometry", "resident-keep"};

TEST_F(LiveEngine, ZonesLoadTerrainFirstOnALargeMachineAndComeBackFromResidency) {
    totalPhysicalMemory.store(kLargeMachine);
    startSurface();
    framesUntilPlaced();

    {
        testing::LogCapture log;
        request(1, 64, 64);
        framesUntilPlaced();
        // The reveal is drawn; the rest follows on later frames.
        framesUntilFinished();
        const Events all = events(log);
        EXPECT_EQ(stagesOf(all), kTerrainFirstStages);
        EXPECT_EQ(all.front(), "ZONE_BEGIN");
        EXPECT_GT(indexOf(all, "ZONE_REVEAL"), indexOf(all, "reveal"));
        EXPECT_LT(indexOf(all, "ZONE_RESIDENCY"), indexOf(all, "ZONE_READY"));
        EXPECT_EQ(all.back(), "ZONE_READY");
        EXPECT_NE(lineWith(log, "ZONE_BEGIN from=21 to=1 generation="), "");
        EXPECT_NE(lineWith(log, "prefetched=0 prefetchMs=0 revealReady=0"), "");
        EXPECT_NE(lineWith(log, "ZONE_READY zone=1 shapes=0 ").find("terrainFirst=1"), std::string::npos);
        EXPECT_NE(lineWith(log, "ZONE_RESIDENCY zone=1 kept=1 "), "");
        EXPECT_TRUE(worldReady.load());
        EXPECT_EQ(engine->loadedZone, 1);
        EXPECT_EQ(engine->position[0], 64.0f);
        EXPECT_EQ(engine->position[2], 64.0f);
    }
    {
        // Another map: loaded again, kept in the "vezezoz" slot beside zone 1.
        testing::LogCapture log;
        request(22, 300, 150);
        framesUntilPlaced();
        framesUntilFinished();
        EXPECT_EQ(indexOf(events(log), "ZONE_BEGIN"), 0);
        EXPECT_NE(lineWith(log, "ZONE_RESIDENCY zone=22 kept=1 ").find("resident=1,22 "), std::string::npos);
    }
    {
        // Back to zone 1: one stage copies the kept snapshot.
        testing::LogCapture log;
        request(1, 100, 20);
        framesUntilPlaced();
        EXPECT_EQ(events(log), (Events{"ZONE_BEGIN", "resident-copy", "ZONE_RESIDENCY_HIT", "ZONE_READY"}));
        EXPECT_EQ(lineWith(log, "terrainFirst=1"), "");
        EXPECT_EQ(engine->loadedZone, 1);
        EXPECT_TRUE(worldReady.load());
    }
}

TEST_F(LiveEngine, ASmallMachineLoadsWholeZonesAndKeepsNone) {
    totalPhysicalMemory.store(kSmallMachine);
    startSurface();
    framesUntilPlaced();
    testing::LogCapture log;
    request(1, 64, 64);
    framesUntilPlaced();
    EXPECT_EQ(events(log), (Events{"ZONE_BEGIN", "terrain", "world", "baked-shadow", "collision", "environment",
                                   "grass-floor", "geometry", "ZONE_READY"}));
    EXPECT_EQ(engine->finishingJob, nullptr);
    EXPECT_TRUE(engine->residentZones.entries().empty());
}

TEST_F(LiveEngine, ADestinationOutsideTheMapFailsBeforeAnythingIsApplied) {
    totalPhysicalMemory.store(kSmallMachine);
    startSurface();
    framesUntilPlaced();
    const float* heights = engine->terrain.heights.data();
    request(1, -0.5f, 64);
    std::string failure;
    while (failure.empty()) {
        failure = testing::failureText([&] { frame(); });
        if (failure == "(no failure)") failure.clear();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(failure, "Zone destination outside map");
    EXPECT_EQ(engine->loadedZone, 21);
    EXPECT_FALSE(worldReady.load());
    EXPECT_TRUE(engine->terrain.heights.empty());  // the old world was cleared at the start
    EXPECT_NE(engine->zoneJob, nullptr);           // the job stays as it was
    EXPECT_FALSE(engine->zoneJob->terrain.heights.empty());  // nothing of it applied
    (void)heights;
}

TEST_F(LiveEngine, ANewerRequestWaitsForTheRunningWorkerAndBeginsAfresh) {
    totalPhysicalMemory.store(kLargeMachine);
    startSurface();
    framesUntilPlaced();
    testing::LogCapture log;
    request(1, 64, 64);
    engine->draw();  // ZONE_BEGIN
    engine->draw();  // old world cleared, worker started
    ASSERT_TRUE(engine->zoneThread.joinable());
    request(22, 300, 150);
    framesUntilPlaced();
    framesUntilFinished();
    const Events all = events(log);
    EXPECT_EQ(std::count(all.begin(), all.end(), "ZONE_BEGIN"), 2);
    EXPECT_NE(lineWith(log, "ZONE_BEGIN from=21 to=22 ").find("prefetched=0"), std::string::npos);
    EXPECT_EQ(engine->loadedZone, 22);
}

TEST_F(LiveEngine, ZonesOfTheShownMapAreEnteredWithoutALoad) {
    totalPhysicalMemory.store(kSmallMachine);
    startSurface();
    framesUntilPlaced();
    ASSERT_TRUE(engine->worldScene.servesZone(22));
    const float* heights = engine->terrain.heights.data();
    const GLuint firstPage = engine->sceneGpu.terrainPages.pages.at(0).buffer;
    const float edge = float(engine->terrain.size - 1) * 4.0f;

    // A destination off the map is refused before anything changes.
    request(22, 10, edge + 0.25f);
    EXPECT_EQ(testing::failureText([&] { frame(); }), "Zone destination outside map");
    EXPECT_EQ(engine->loadedZone, 21);
    EXPECT_TRUE(engine->worldIndicators.active);  // zone 21's record still in place

    testing::LogCapture log;
    request(22, 0, 0);
    frame();
    EXPECT_EQ(events(log), (Events{"ZONE_SAME_MAP"}));
    EXPECT_NE(lineWith(log, "ZONE_SAME_MAP from=21 to=22 map=vezezoz ms="), "");
    EXPECT_EQ(engine->loadedZone, 22);
    EXPECT_TRUE(worldReady.load());
    EXPECT_FALSE(engine->worldIndicators.active);
    // The same ground and pages as before the move.
    EXPECT_EQ(engine->terrain.heights.data(), heights);
    EXPECT_EQ(engine->sceneGpu.terrainPages.pages.at(0).buffer, firstPage);
}

TEST_F(LiveEngine, AHintLoadsAheadAndTheSwitchAdoptsIt) {
    totalPhysicalMemory.store(kLargeMachine);
    startSurface();
    framesUntilPlaced();
    for (std::int32_t hint : {0, -3, 21}) {
        prefetchZoneHint.store(hint);
        engine->draw();
        EXPECT_EQ(engine->prefetchJob, nullptr) << hint;
    }
    testing::LogCapture log;
    prefetchZoneHint.store(1);
    engine->draw();
    ASSERT_NE(engine->prefetchJob, nullptr);
    EXPECT_NE(lineWith(log, "ZONE_PREFETCH zone=1 from=21 resident=0"), "");
    while (!engine->prefetchJob->isDone()) std::this_thread::yield();
    clockSeconds += 3.0;
    request(1, 64, 64);
    framesUntilPlaced();
    framesUntilFinished();
    EXPECT_NE(lineWith(log, "ZONE_BEGIN from=21 to=1 ").find("prefetched=1 prefetchMs=3016 revealReady=1"),
              std::string::npos);
    const Events all = events(log);
    EXPECT_EQ(std::count(all.begin(), all.end(), std::string("terrain")), 1);
    EXPECT_EQ(engine->prefetchJob, nullptr);
}

TEST_F(LiveEngine, AHintThatChangesOrOutlivesItsGraceIsDropped) {
    totalPhysicalMemory.store(kLargeMachine);
    startSurface();
    framesUntilPlaced();
    testing::LogCapture log;
    prefetchZoneHint.store(1);
    engine->draw();
    ASSERT_NE(engine->prefetchJob, nullptr);
    // Five seconds on the hint names another zone: cancelled at once,
    // dropped once done, and the new hint starts on a later frame.
    clockSeconds += 5.0;
    prefetchZoneHint.store(5);
    engine->draw();
    ASSERT_NE(engine->prefetchJob, nullptr);
    EXPECT_TRUE(engine->prefetchJob->isCancelled());
    while (engine->prefetchJob && engine->prefetchJob->zone == 1) engine->draw();
    EXPECT_NE(lineWith(log, "ZONE_PREFETCH_DROPPED zone=1 want=5"), "");
    while (!engine->prefetchJob) engine->draw();
    EXPECT_EQ(engine->prefetchJob->zone, 5);
    // The hint stays: the job is kept for 20 seconds, then dropped.
    while (!engine->prefetchJob->isDone()) std::this_thread::yield();
    clockSeconds += 19.9;
    engine->draw();
    EXPECT_FALSE(engine->prefetchJob->isCancelled());
    clockSeconds += 0.2;
    engine->draw();
    EXPECT_EQ(engine->prefetchJob, nullptr);
    EXPECT_NE(lineWith(log, "ZONE_PREFETCH_DROPPED zone=5 want=5"), "");
}

}  // namespace
}  // namespace qv::render
