// The demo world end to end: the generated demo root served to a live
// engine started through the native world on Mesa, zone 21 at (300, 150) on
// a machine of 16 GiB. The load thread's lines and progress, the first
// scene's upload, then zone changes driven by the test's frame loop: a
// terrain-first load of zone 1, a new load of zone 22, zone 21 on the same
// map without a load, zone 1 again from residency, and the world destroyed during a further load.

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "assets/source/pc_asset_manager.h"
#include "bridge/world/native_world.h"
#include "render/formats/asset_keys.h"
#include "render/formats/format_settings.h"
#include "render/loading/android_asset_source.h"
#include "render/loading/world_values.h"
#include "render/records/engine.h"
#include "render/worldlock/world_mutex.h"
#include "testing/gamedata/data_root.h"
#include "testing/gl/headless_gl.h"
#include "testing/support/log_capture.h"
#include "testing/support/temp_dir.h"

namespace qv::native {
namespace {

using Events = std::vector<std::string>;

int windowStandIn = 0;

std::size_t threadCount() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
    return count;
}

// The event word of each line, with the stage name for ZONE_CPU_STAGE.
Events eventsOf(const testing::LogCapture& log) {
    Events events;
    for (const std::string& line : log.lines()) {
        const auto tag = line.find("RiveDARozeviz: ");
        if (tag == std::string::npos) continue;
        const auto start = tag + 15;
        std::string word = line.substr(start, line.find(' ', start) - start);
        if (word == "ZONE_CPU_STAGE") {
            const auto stage = line.find("stage=", start) + 6;
            word = line.substr(stage, line.find(' ', stage) - stage);
        }
        events.push_back(word);
    }
    return events;
}

// Only the events named in `kept`, in order.
Events only(const Events& all, const Events& kept) {
    Events found;
    std::copy_if(all.begin(), all.end(), std::back_inserter(found),
                 [&](const std::string& e) { return std::find(kept.begin(), kept.end(), e) != kept.end(); });
    return found;
}

std::ptrdiff_t indexOf(const Events& all, const std::string& event) {
    return std::find(all.begin(), all.end(), event) - all.begin();
}

std::string lineWith(const testing::LogCapture& log, const std::string& part) {
    for (const std::string& line : log.lines()) {
        if (line.find(part) != std::string::npos) return line;
    }
    return "";
}

std::string bytesOf(const std::vector<render::DetailVertex>& vertices) {
    return std::string(reinterpret_cast<const char*>(vertices.data()), vertices.size() * sizeof(render::DetailVertex));
}

// The terrain's vertex pages as the GPU holds them.
std::string terrainPagesOnGpu(const render::Engine& engine) {
    std::string stream;
    for (const render::VertexPage& page : engine.sceneGpu.terrainPages.pages) stream += testing::readBuffer(page.buffer);
    return stream;
}

class DemoWorld : public ::testing::Test {
protected:
    DemoWorld() {
        folder = testing::dataFolderOf(QV_DEMO_ROOT);
        auto keys = std::make_shared<PcAssetManagerObject>();
        keys->roots = {folder.string()};
        m3::installAssetKeys(androidAssetSource(keys, "", {}));
        // The demo root's folder, read through the manager's reader hook so
        // that every read notes the load's progress.
        manager = std::make_shared<PcAssetManagerObject>();
        manager->packReader = [this](const std::string& path, std::string& out) {
            {
                std::lock_guard<std::mutex> guard(samplesMutex);
                const std::int32_t progress = render::loadProgress.load();
                if (progress != progressSamples.back()) progressSamples.push_back(progress);
            }
            std::ifstream file(folder / path, std::ios::binary);
            if (!file) return false;
            out.assign(std::istreambuf_iterator<char>(file), {});
            return true;
        };
        render::setPatchRoot("");
        render::totalPhysicalMemory.store(16ULL << 30);
        render::prefetchZoneHint.store(-1);
        request(21, 300, 150);
    }
    ~DemoWorld() override {
        m3::installFormatSettings(m3::FormatSettings{});
        render::totalPhysicalMemory.store(0);
        std::lock_guard<std::mutex> guard(worldMutex());
        render::globalLivePlayer() = render::LivePlayer{};
    }

    void request(std::int32_t zone, float x, float z) {
        std::lock_guard<std::mutex> guard(worldMutex());
        render::LivePlayer& player = render::globalLivePlayer();
        ++player.zoneMoves;
        player.zoneId = static_cast<std::uint32_t>(zone);
        player.x = x;
        player.z = z;
        player.looks[0] = 1;
        player.playerPresent = 1;
        player.sessionActive = 1;
        render::loadProgress.store(0);
    }

    // Frames until the request's zone stands and, for a terrain-first
    // switch, its rest is in; the job that did it is returned.
    std::shared_ptr<render::ZoneLoadJob> framesUntilPlaced(NativeApp* app) {
        render::Engine& engine = *app->engine;
        std::shared_ptr<render::ZoneLoadJob> job;
        for (int frame = 0; frame < 100000; ++frame) {
            worldFrame(app);
            if (engine.zoneJob) job = engine.zoneJob;
            if (hasWorldFailed(app) != 0) break;
            if (!engine.zoneJob && !engine.finishingJob && render::worldReady.load() &&
                render::loadProgress.load() == 100) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(hasWorldFailed(app), 0) << engine.errorText;
        return job;
    }

    testing::HeadlessGl gl{64, 64};
    std::filesystem::path folder;
    std::shared_ptr<PcAssetManagerObject> manager;
    testing::TempDir files;
    std::mutex samplesMutex;
    std::vector<std::int32_t> progressSamples{0};
};

const Events kInitialLoad{"VALET_ART_PREPARED", "CAMERA_PROFILE",   "EQUIPMENT_READY", "WORLD_RESOURCE_GAP",
                          "CLAN_FLAGS",         "SHADOW_CACHE",     "COLLISION_OK",    "ENVIRONMENT_OK",
                          "WORLD_OK",           "LIVE_SCENE_READY", "TERRAIN_OK",      "ASSET_OK"};
const Events kTerrainFirstStages{"terrain",     "reveal",      "world",    "baked-shadow", "collision",
                                 "environment", "grass-floor", "geometry", "resident-keep"};
const Events kSwitchEvents{"ZONE_BEGIN",   "terrain",     "reveal",      "ZONE_REVEAL", "world",
                           "baked-shadow", "collision",   "environment", "grass-floor", "geometry",
                           "resident-keep", "resident-copy", "ZONE_RESIDENCY", "ZONE_RESIDENCY_HIT",
                           "ZONE_SAME_MAP", "ZONE_READY"};

TEST_F(DemoWorld, TheDemoRootLoadsLiveAndChangesZones) {
    const std::size_t threadsBefore = threadCount();
    {
        // Dressed in an upper garment and a sword, with a grade 2 clan add-on.
        std::lock_guard<std::mutex> guard(worldMutex());
        render::LivePlayer& player = render::globalLivePlayer();
        player.equipment[4] = 120000;
        player.equipment[6] = 505000;
        player.clanAddon[0] = 2;
        player.lookColour = 0x336699;
    }
    testing::LogCapture loadLog;
    NativeApp* app = createWorld(&windowStandIn, nullptr, files.path().string().c_str(), manager);
    render::Engine& engine = *app->engine;
    engine.liveWorld = 1;
    while (!app->loaderDone.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    // The load thread's lines in order, and its progress as each read saw it.
    EXPECT_EQ(only(eventsOf(loadLog), kInitialLoad), kInitialLoad);
    EXPECT_EQ(loadLog.count("WORLD_RESOURCE_GAP zone=21 visualOnly=1 "), 1);
    EXPECT_NE(lineWith(loadLog, "SHADOW_CACHE zone=21 loaded=1 "), "");
    EXPECT_NE(lineWith(loadLog, "CLAN_FLAGS zone=21 enabled=1 failure="), "");
    EXPECT_NE(lineWith(loadLog, "LIVE_SCENE_READY race=1 zone=21 x=300.00 "), "");
    {
        std::lock_guard<std::mutex> guard(samplesMutex);
        EXPECT_EQ(progressSamples, (std::vector<std::int32_t>{0, 30, 45, 60}));
    }
    EXPECT_EQ(render::loadProgress.load(), 75);

    // The look: the bare character kept, the worn items and the clan add-on
    // added to it, and the size of the dressed character.
    EXPECT_EQ(loadLog.count("EQUIPMENT_READY applied=2"), 1);
    ASSERT_NE(engine.baseCharacter.character, nullptr);
    EXPECT_EQ(engine.baseCharacter.race, 1);
    EXPECT_EQ(engine.character.parts.size(), engine.baseCharacter.character->parts.size() + 3);
    EXPECT_EQ(engine.appliedLook.equipment[6], 505000);
    EXPECT_EQ(engine.appliedLook.hairColor, 0x336699u);
    EXPECT_EQ(engine.appliedLook.clanAddon[0], 2);
    for (std::size_t axis = 0; axis < 3; ++axis) {
        EXPECT_FLOAT_EQ(engine.characterExtent[axis],
                        engine.character.boundsMax[axis] - engine.character.boundsMin[axis]);
        EXPECT_GT(engine.characterExtent[axis], 0.0f);
    }

    // The first frame starts the engine: the sky goes up, then the first
    // scene's pages, and the world is ready.
    const std::shared_ptr<const render::SceneUploadGeometry> first = engine.sceneGeometry;
    ASSERT_NE(first, nullptr);
    framesUntilPlaced(app);
    ASSERT_EQ(isWorldInitialised(app), 1);
    EXPECT_TRUE(engine.sky.uploaded);
    EXPECT_TRUE(glIsTexture(engine.sky.textures[0]));
    EXPECT_TRUE(render::worldReady.load());
    EXPECT_TRUE(terrainPagesOnGpu(engine) == bytesOf(first->vertices));

    {
        // Zone 1, terrain first: every stage in order, the reveal after its
        // stage, the residency before the end.
        testing::LogCapture log;
        request(1, 64, 64);
        const auto job = framesUntilPlaced(app);
        ASSERT_NE(job, nullptr);
        // The worker's stages in order; the frame's lines fall between them
        // as the frames come: the reveal after its stage, the residency
        // before the end.
        const Events events = only(eventsOf(log), kSwitchEvents);
        EXPECT_EQ(only(events, kTerrainFirstStages), kTerrainFirstStages);
        EXPECT_EQ(events.front(), "ZONE_BEGIN");
        EXPECT_GT(indexOf(events, "ZONE_REVEAL"), indexOf(events, "reveal"));
        EXPECT_LT(indexOf(events, "ZONE_RESIDENCY"), indexOf(events, "ZONE_READY"));
        EXPECT_EQ(events.back(), "ZONE_READY");
        EXPECT_NE(lineWith(log, "ZONE_READY zone=1 ").find("terrainFirst=1"), std::string::npos);
        EXPECT_TRUE(render::worldReady.load());
        EXPECT_EQ(engine.loadedZone, 1);
        EXPECT_TRUE(terrainPagesOnGpu(engine) == bytesOf(job->revealGeometry->vertices));
    }
    {
        // Zone 22, on the other map: a new load.
        testing::LogCapture log;
        request(22, 300, 150);
        const auto job = framesUntilPlaced(app);
        ASSERT_NE(job, nullptr);
        const Events events = only(eventsOf(log), kSwitchEvents);
        EXPECT_EQ(events.front(), "ZONE_BEGIN");
        EXPECT_NE(std::find(events.begin(), events.end(), "ZONE_REVEAL"), events.end());
        EXPECT_TRUE(render::worldReady.load());
        EXPECT_EQ(engine.loadedZone, 22);
        EXPECT_TRUE(terrainPagesOnGpu(engine) == bytesOf(job->revealGeometry->vertices));
    }
    {
        // Zone 21 shares zone 22's map: entered without a load.
        testing::LogCapture log;
        request(21, 300, 150);
        EXPECT_EQ(framesUntilPlaced(app), nullptr);
        EXPECT_EQ(only(eventsOf(log), kSwitchEvents), (Events{"ZONE_SAME_MAP"}));
        EXPECT_TRUE(render::worldReady.load());
        EXPECT_EQ(engine.loadedZone, 21);
    }
    {
        // Zone 1 again: one stage copies the kept snapshot.
        testing::LogCapture log;
        request(1, 64, 64);
        const auto job = framesUntilPlaced(app);
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(only(eventsOf(log), kSwitchEvents),
                  (Events{"ZONE_BEGIN", "resident-copy", "ZONE_RESIDENCY_HIT", "ZONE_READY"}));
        EXPECT_TRUE(render::worldReady.load());
        EXPECT_TRUE(terrainPagesOnGpu(engine) == bytesOf(job->fullGeometry->vertices));
    }

    // A further load is under way when the world goes.
    request(5, 64, 64);
    worldFrame(app);
    worldFrame(app);
    destroyWorld(app);
    EXPECT_EQ(threadCount(), threadsBefore);
}

}  // namespace
}  // namespace qv::native
