// The initial scene load over the generated world, served through a reader
// hook that samples the load progress at every read: the log lines of the
// preview and of a live scene in order, the camera limit, the saved camera
// file, the character path, the map bounds of the live position, and a
// cancelled load that ends at its next read.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "assets/source/pc_asset_manager.h"
#include "render/formats/asset_keys.h"
#include "render/formats/format_settings.h"
#include "render/formats/terrain.h"
#include "render/loading/android_asset_source.h"
#include "render/loading/world_values.h"
#include "render/records/engine.h"
#include "render/worldlock/world_mutex.h"
#include "testing/gamedata/data_root.h"
#include "testing/gamedata/mini_world.h"
#include "testing/support/failure_text.h"
#include "testing/support/log_capture.h"
#include "testing/support/temp_dir.h"

namespace qv::render {
namespace {

// The event word of each log line of the load, in order.
std::vector<std::string> loadEvents(const testing::LogCapture& log) {
    std::vector<std::string> events;
    for (const std::string& line : log.lines()) {
        const auto tag = line.find("RiveDARozeviz: ");
        if (tag == std::string::npos) continue;
        const auto start = tag + 15;
        events.push_back(line.substr(start, line.find(' ', start) - start));
    }
    return events;
}

std::string lineWith(const testing::LogCapture& log, const std::string& part) {
    for (const std::string& line : log.lines()) {
        if (line.find(part) != std::string::npos) return line;
    }
    return "";
}

class InitialLoad : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        files_ = new testing::DataFiles(testing::worldFiles(testing::miniWorld()));
        auto manager = std::make_shared<PcAssetManagerObject>();
        manager->packReader = [](const std::string& path, std::string& out) {
            auto found = files_->find(path);
            if (found == files_->end()) return false;
            out = found->second;
            return true;
        };
        m3::installAssetKeys(androidAssetSource(manager, "", {}));
    }
    static void TearDownTestSuite() {
        m3::installFormatSettings(m3::FormatSettings{});
        delete files_;
    }

    InitialLoad() {
        glue.filesFolder = filesDir.path().string();
        // The pack reader of the engine's asset manager: every read notes
        // the progress the load has reached.
        auto manager = std::make_shared<PcAssetManagerObject>();
        manager->packReader = [this](const std::string& path, std::string& out) {
            {
                std::lock_guard<std::mutex> guard(readsMutex);
                const std::int32_t progress = loadProgress.load();
                if (progress != seenProgress.back()) seenProgress.push_back(progress);
                reads.push_back(path);
            }
            auto found = files.find(path);
            if (found == files.end()) return false;
            out = found->second;
            return true;
        };
        glue.assetManager = manager;
        loadProgress.store(0);
    }
    ~InitialLoad() override {
        std::lock_guard<std::mutex> guard(native::worldMutex());
        globalLivePlayer() = LivePlayer{};
        extendedCameraDistance.store(false);
    }

    // The engine of a preview, or of a live scene of `zone` at (x, z).
    std::unique_ptr<Engine> preview() {
        {
            std::lock_guard<std::mutex> guard(native::worldMutex());
            globalLivePlayer() = LivePlayer{};
        }
        return std::make_unique<Engine>(&glue);
    }
    std::unique_ptr<Engine> live(std::int32_t zone, float x, float z) {
        {
            std::lock_guard<std::mutex> guard(native::worldMutex());
            LivePlayer& player = globalLivePlayer();
            player = LivePlayer{};
            player.playerPresent = 1;
            player.sessionActive = 1;
            player.zoneId = static_cast<std::uint32_t>(zone);
            player.looks[0] = 1;
            player.x = x;
            player.z = z;
        }
        return std::make_unique<Engine>(&glue);
    }

    // The world's files with the object mesh it lacks on purpose: a preview
    // tolerates no missing world resource.
    void withEveryMesh() {
        files["object/obj_el_transgate03_brok01_body.m3pmesh"] = files.at("object/vezezoz_rock.m3pmesh");
    }

    void saveCamera(const std::string& text) {
        std::ofstream(filesDir.path() / "camera-v2.cfg", std::ios::binary) << text;
    }

    static testing::DataFiles* files_;
    testing::DataFiles files = *files_;
    testing::TempDir filesDir;
    NativeAppGlue glue;
    testing::LogCapture log;
    std::mutex readsMutex;
    std::vector<std::int32_t> seenProgress{0};
    std::vector<std::string> reads;
};

testing::DataFiles* InitialLoad::files_ = nullptr;

TEST_F(InitialLoad, ThePreviewLoadsVezezozWithoutLiveContent) {
    files["character.txt"] = "live/race-2.m3chr\r\n";
    withEveryMesh();
    auto engine = preview();
    const std::int32_t loadersBefore = foregroundLoaders.load();
    engine->load();
    EXPECT_EQ(foregroundLoaders.load(), loadersBefore);

    EXPECT_EQ(loadEvents(log), (std::vector<std::string>{"VALET_ART_PREPARED", "CAMERA_PROFILE", "SHADOW_CACHE",
                                                         "COLLISION_OK", "ENVIRONMENT_OK", "WORLD_OK", "TERRAIN_OK",
                                                         "ASSET_OK"}));
    EXPECT_NE(lineWith(log, "SHADOW_CACHE zone=21 loaded=0 rejected=0 gaps=0 "), "");
    EXPECT_NE(lineWith(log, "VALET_ART_PREPARED webp=1 width=64 height=64 bytes=16384"), "");
    EXPECT_EQ(seenProgress, (std::vector<std::int32_t>{0, 30, 45, 60}));
    EXPECT_EQ(loadProgress.load(), 75);
    // The character file's line, without its line end; no live-only file read.
    EXPECT_EQ(engine->characterPath, "live/race-2.m3chr");
    EXPECT_FALSE(engine->character.parts.empty());
    for (const std::string& path : reads) {
        for (const char* liveOnly : {"npc", "skill-fx", "weapon", "flag"}) {
            EXPECT_EQ(path.find(liveOnly), std::string::npos) << path;
        }
    }
    EXPECT_EQ(engine->sceneCpuReady, 1);
    EXPECT_EQ(engine->loadedZone, 21);
    ASSERT_TRUE(engine->sceneGeometry);
    EXPECT_FALSE(engine->sceneGeometry->vertices.empty());
    EXPECT_FALSE(engine->skyCatalog.files[0].empty());
    EXPECT_EQ(engine->questShadowBody.width, 64);
    EXPECT_EQ(engine->questShadowSmoke.height, 32);
}

TEST_F(InitialLoad, ALiveSceneLoadsItsZoneAndStandsThePlayerOnTheGround) {
    auto engine = live(21, 300, 150);
    engine->load();
    EXPECT_EQ(loadEvents(log),
              (std::vector<std::string>{"VALET_ART_PREPARED", "CAMERA_PROFILE", "EQUIPMENT_READY",
                                        "WORLD_RESOURCE_GAP", "CLAN_FLAGS",
                                        "SHADOW_CACHE", "COLLISION_OK", "ENVIRONMENT_OK", "WORLD_OK",
                                        "LIVE_SCENE_READY", "TERRAIN_OK", "ASSET_OK"}));
    EXPECT_NE(lineWith(log, "CLAN_FLAGS zone=21 enabled=1 failure="), "");
    EXPECT_NE(lineWith(log, "WORLD_RESOURCE_GAP zone=21 visualOnly=1 "), "");
    EXPECT_EQ(seenProgress, (std::vector<std::int32_t>{0, 30, 45, 60}));
    EXPECT_EQ(engine->characterPath, "live/race-1.m3chr");
    EXPECT_FALSE(engine->skillFx.effects.empty());
    EXPECT_EQ(engine->position[0], 300.0f);
    EXPECT_EQ(engine->position[2], 150.0f);
    EXPECT_EQ(engine->position[1], m3::heightAt(engine->terrain, 300, 150));
}

TEST_F(InitialLoad, TheLivePositionMustLieOnTheMapBoundsIncluded) {
    auto first = live(21, 300, 150);
    first->load();
    const float edge = float(first->terrain.size - 1) * 4.0f;
    struct Case {
        float x;
        bool loads;
    };
    for (const Case& c : {Case{0.0f, true}, Case{edge, true}, Case{-0.01f, false}, Case{edge + 0.01f, false}}) {
        auto engine = live(21, c.x, 150);
        if (c.loads) {
            EXPECT_NO_THROW(engine->load()) << c.x;
        } else {
            EXPECT_EQ(testing::failureText([&] { engine->load(); }), "Server position outside supported map") << c.x;
        }
    }
}

TEST_F(InitialLoad, TheSavedCameraIsLimitedUnlessTheFarCameraIsOn) {
    struct Case {
        const char* saved;  // null: no saved file
        bool far;
        float distance;
        bool invalidLine;
    };
    for (const Case& c : {Case{"distance 50\n", false, 20.0f, false}, Case{"distance 50\n", true, 50.0f, false},
                          Case{"distanse 15\n", false, -1.0f, true}, Case{nullptr, false, -1.0f, false}}) {
        std::filesystem::remove(filesDir.path() / "camera-v2.cfg");
        if (c.saved != nullptr) saveCamera(c.saved);
        withEveryMesh();
        extendedCameraDistance.store(c.far);
        testing::LogCapture lines;
        auto engine = preview();
        engine->load();
        const float expected = c.distance >= 0 ? c.distance : std::min(engine->cameraProfile.distance, 20.0f);
        EXPECT_EQ(engine->cameraSettings.distance, expected) << c.saved;
        EXPECT_EQ(engine->cameraDistance, expected);
        EXPECT_EQ(lineWith(lines, "CAMERA_SAVED_INVALID using project defaults") != "", c.invalidLine) << c.saved;
    }
}

TEST_F(InitialLoad, MissingFilesAndAZoneWithoutMapFailTheLoad) {
    files.erase("character.txt");
    EXPECT_EQ(testing::failureText([&] { preview()->load(); }), "Asset unavailable: character.txt");
    EXPECT_EQ(testing::failureText([&] { live(9999, 10, 10)->load(); }), "Unsupported Lumora zone: 9999");
    files = *files_;
    withEveryMesh();
    files["camera.cfg"] = "Fov 60\n";
    EXPECT_EQ(testing::failureText([&] { preview()->load(); }), "Unknown camera setting: Fov");
}

TEST_F(InitialLoad, DestroyingTheEngineDuringItsLoadEndsItAtTheNextRead) {
    auto engine = live(21, 300, 150);
    const std::int32_t loadersBefore = foregroundLoaders.load();
    std::atomic<bool> failed{false};
    std::string message;
    std::thread loader([&] {
        try {
            engine->load();
        } catch (const std::exception& error) {
            message = error.what();
            failed.store(true);
        }
    });
    engine->cancelLoad.exchange(1);
    loader.join();
    // Either the load was already done, or it stopped at a read or in the
    // geometry; both leave the foreground count as it was.
    if (failed.load()) {
        EXPECT_TRUE(message == "Asset preparation cancelled" || message == "Initial scene cancelled") << message;
    }
    EXPECT_EQ(foregroundLoaders.load(), loadersBefore);

    auto cancelled = live(21, 300, 150);
    cancelled->cancelLoad.exchange(1);
    reads.clear();
    EXPECT_EQ(testing::failureText([&] { cancelled->load(); }), "Asset preparation cancelled");
    EXPECT_TRUE(reads.empty());
}

}  // namespace
}  // namespace qv::render
