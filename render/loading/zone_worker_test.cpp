// The zone worker over the generated world in a real data folder: the stages
// of each mode in order with their log lines, the world prefetch only over
// plain files, the resident copy, the kept snapshot, and cancellation in the
// middle of the terrain stage.

#include "render/loading/zone_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "assets/source/pc_asset_manager.h"
#include "render/formats/asset_keys.h"
#include "render/formats/format_settings.h"
#include "render/loading/android_asset_source.h"
#include "render/loading/world_values.h"
#include "render/loading/zone_sources.h"
#include "testing/gamedata/data_root.h"
#include "testing/gamedata/mini_world.h"
#include "testing/support/log_capture.h"
#include "testing/support/temp_dir.h"

namespace qv::render {
namespace {

constexpr std::int32_t kVezezoz = 21;

// The stage names of the ZONE_CPU_STAGE lines, in order, and the other event
// words of the worker's lines between them.
std::vector<std::string> workerEvents(const testing::LogCapture& log) {
    std::vector<std::string> events;
    for (const std::string& line : log.lines()) {
        if (auto at = line.find("ZONE_CPU_STAGE "); at != std::string::npos) {
            const auto stage = line.find("stage=", at) + 6;
            events.push_back(line.substr(stage, line.find(' ', stage) - stage));
        } else if (line.find("WORLD_PREFETCH ") != std::string::npos) {
            events.push_back("WORLD_PREFETCH");
        } else if (line.find("SHADOW_CACHE ") != std::string::npos) {
            events.push_back("SHADOW_CACHE");
        }
    }
    return events;
}

class ZoneWorkerWorld : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        files_ = new testing::DataFiles(testing::worldFiles(testing::miniWorld()));
        root_ = new testing::TempDir;
        testing::writeDataFolder(root_->path(), *files_);
        m3::installAssetKeys(androidAssetSource(folder(), "", {}));
    }
    static void TearDownTestSuite() {
        m3::installFormatSettings(m3::FormatSettings{});
        delete root_;
        delete files_;
    }

    // The folder as the development build serves it (no reader hook), or
    // the same files through a reader hook as a pack would serve them.
    static std::shared_ptr<PcAssetManagerObject> folder() {
        auto manager = std::make_shared<PcAssetManagerObject>();
        manager->roots = {testing::dataFolderOf(root_->path()).string()};
        return manager;
    }
    static std::shared_ptr<PcAssetManagerObject> pack() {
        auto manager = std::make_shared<PcAssetManagerObject>();
        manager->packReader = [](const std::string& path, std::string& out) {
            auto found = files_->find(path);
            if (found == files_->end()) return false;
            out = found->second;
            return true;
        };
        return manager;
    }

    static std::shared_ptr<ZoneLoadJob> job(std::int32_t zone, bool terrainFirst) {
        auto made = std::make_shared<ZoneLoadJob>();
        made->zone = zone;
        made->keepResident = made->terrainFirst = terrainFirst;
        return made;
    }

    // Runs the job on its own worker thread as the engine starts it.
    static void runWorker(const std::shared_ptr<ZoneLoadJob>& made, std::shared_ptr<const PcAssetManagerObject> manager) {
        ZoneWorker::Closure closure;
        closure.job = made;
        closure.prefetchAllowed = !manager->packReader;
        closure.baseLoader = androidAssetSource(std::move(manager), "", isZoneJobCancelled(made));
        std::thread worker(&ZoneWorker::run, std::move(closure));
        worker.join();
        ASSERT_TRUE(made->isDone());
    }

    static std::string errorOf(const ZoneLoadJob& made) {
        if (!made.error) return "";
        try {
            std::rethrow_exception(made.error);
        } catch (const std::exception& e) {
            return e.what();
        }
    }

    static testing::DataFiles* files_;
    static testing::TempDir* root_;
};

testing::DataFiles* ZoneWorkerWorld::files_ = nullptr;
testing::TempDir* ZoneWorkerWorld::root_ = nullptr;

TEST_F(ZoneWorkerWorld, ATerrainFirstJobRunsEveryStageAndKeepsASnapshot) {
    testing::LogCapture log;
    const int loaders = foregroundLoaders.load();
    auto made = job(kVezezoz, true);
    runWorker(made, folder());
    ASSERT_EQ(errorOf(*made), "");
    EXPECT_EQ(workerEvents(log),
              (std::vector<std::string>{"terrain", "reveal", "world", "WORLD_PREFETCH", "SHADOW_CACHE", "baked-shadow",
                                        "collision", "environment", "grass-floor", "geometry", "resident-keep"}));
    EXPECT_EQ(foregroundLoaders.load(), loaders);
    EXPECT_TRUE(made->isRevealReady());
    // No ".shadow2" in this world: the reveal finds none and the lookup says so.
    EXPECT_FALSE(made->staticShadowFound.load());
    EXPECT_EQ(log.count("SHADOW_CACHE zone=21 loaded=0 rejected=0 gaps="), 1);
    EXPECT_EQ(log.count("reason=Source shadow cache absent"), 1);
    // The reveal's terrain and pages, the rest's pages, and the later records.
    EXPECT_GT(made->terrain.size, 0);
    EXPECT_FALSE(made->revealGeometry->cells.empty());
    EXPECT_TRUE(made->revealGeometry->shapeFirst.empty());
    EXPECT_EQ(made->restGeometry->shapeFirst.size(), made->worldObjects.batches.size());
    EXPECT_TRUE(made->restGeometry->cells.empty());
    EXPECT_FALSE(made->collision.triangles.empty());
    EXPECT_EQ(made->laterCollision.triangles.size(), made->collision.triangles.size());
    EXPECT_NE(made->laterGrass, nullptr);
    EXPECT_TRUE(made->shadowSources.sources.empty());  // emptied after the lookup
    ASSERT_NE(made->keptSnapshot, nullptr);
    EXPECT_GT(made->snapshotBytes, 16u << 20);
    const ZoneSnapshot& kept = *made->keptSnapshot;
    EXPECT_EQ(kept.geometry.vertices.size(), made->revealGeometry->vertices.size());
    EXPECT_EQ(kept.geometry.shapeCount, made->restGeometry->shapeCount);
    EXPECT_EQ(kept.terrain.size, made->terrain.size);
    EXPECT_TRUE(made->laterTerrain->heights.empty());  // moved into the snapshot
}

TEST_F(ZoneWorkerWorld, AWholeZoneJobHasNoRevealNoKeepAndOverAPackNoPrefetch) {
    for (bool packed : {false, true}) {
        SCOPED_TRACE(packed);
        testing::LogCapture log;
        auto made = job(kVezezoz, false);
        runWorker(made, packed ? pack() : folder());
        ASSERT_EQ(errorOf(*made), "");
        std::vector<std::string> expected{"terrain", "world", "WORLD_PREFETCH", "SHADOW_CACHE", "baked-shadow",
                                          "collision", "environment", "grass-floor", "geometry"};
        if (packed) expected.erase(expected.begin() + 2);
        EXPECT_EQ(workerEvents(log), expected);
        EXPECT_FALSE(made->isRevealReady());
        EXPECT_EQ(made->keptSnapshot, nullptr);
        EXPECT_EQ(made->fullGeometry->shapeFirst.size(), made->worldObjects.batches.size());
        EXPECT_FALSE(made->fullGeometry->cells.empty());
    }
}

TEST_F(ZoneWorkerWorld, AResidentSnapshotIsCopiedInOneStage) {
    auto first = job(kVezezoz, true);
    runWorker(first, folder());
    ASSERT_NE(first->keptSnapshot, nullptr);

    testing::LogCapture log;
    auto again = job(kVezezoz, false);
    again->residentSnapshot = first->keptSnapshot;
    runWorker(again, folder());
    ASSERT_EQ(errorOf(*again), "");
    EXPECT_EQ(workerEvents(log), (std::vector<std::string>{"resident-copy"}));
    const ZoneSnapshot& snapshot = *again->residentSnapshot;
    EXPECT_EQ(again->terrain.heights, snapshot.terrain.heights);
    EXPECT_EQ(again->worldObjects.batches.size(), snapshot.worldObjects.batches.size());
    EXPECT_EQ(again->collision.triangles.size(), snapshot.collision.triangles.size());
    EXPECT_EQ(again->fullGeometry->vertices.size(), snapshot.geometry.vertices.size());
    EXPECT_EQ(again->fullGeometry->shapeFirst, snapshot.geometry.shapeFirst);
    EXPECT_FALSE(snapshot.terrain.heights.empty());  // the snapshot itself is unchanged
}

TEST_F(ZoneWorkerWorld, CancellingDuringTheTerrainStageEndsTheJob) {
    // The pack's reader holds the terrain file until the job is cancelled.
    std::mutex mutex;
    std::condition_variable changed;
    bool reading = false;
    std::shared_ptr<ZoneLoadJob> made = job(kVezezoz, true);
    auto manager = pack();
    const auto inner = manager->packReader;
    manager->packReader = [&, inner](const std::string& path, std::string& out) {
        if (path.ends_with(".gtd")) {
            std::unique_lock<std::mutex> lock(mutex);
            reading = true;
            changed.notify_all();
            changed.wait(lock, [&] { return made->isCancelled(); });
        }
        return inner(path, out);
    };
    testing::LogCapture log;
    const int loaders = foregroundLoaders.load();
    std::thread canceller([&] {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return reading; });
        made->cancel();
        changed.notify_all();
    });
    runWorker(made, manager);
    canceller.join();
    const std::string error = errorOf(*made);
    EXPECT_TRUE(error == "Zone preparation cancelled" || error == "Asset preparation cancelled") << error;
    EXPECT_EQ(workerEvents(log), std::vector<std::string>{});
    EXPECT_FALSE(made->isRevealReady());
    EXPECT_EQ(foregroundLoaders.load(), loaders);
}

}  // namespace
}  // namespace qv::render
