// The zone warm-up: the files it lists per map, its reader threads (once per
// path, skipping failures, holding while a foreground load runs, ending on
// stop), and the one process-wide warm-up per root, over the generated world
// in a real data folder.

#include "render/loading/zone_warmup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "assets/source/pc_asset_manager.h"
#include "render/loading/android_asset_source.h"
#include "render/loading/world_values.h"
#include "testing/gamedata/data_root.h"
#include "testing/gamedata/mini_world.h"
#include "testing/support/log_capture.h"
#include "testing/support/temp_dir.h"

namespace m3 {
namespace {

using qv::render::foregroundLoaders;

const std::vector<std::string> kFixedFiles = {
    "misc/terrain_base.bmp", "zones/MAP.dxt",    "zones/MAP.gtd",    "zones/MAP.opd",     "zones/MAP.opdsub",
    "zones/MAP.shadow",      "zones/MAP.shadow2", "zones/MAP.tct",   "zones/MAP.tlt"};

std::vector<std::string> fixedFiles(const std::string& map) {
    std::vector<std::string> files;
    for (std::string path : kFixedFiles) {
        if (auto at = path.find("MAP"); at != std::string::npos) path.replace(at, 3, map);
        files.push_back(path);
    }
    return files;
}

// The generated world as a development data folder, shared by the suite.
class WarmupWorld : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        world_ = new qv::testing::MiniWorld(qv::testing::miniWorld());
        root_ = new qv::testing::TempDir;
        qv::testing::writeDataFolder(root_->path(), qv::testing::worldFiles(*world_));
    }
    static void TearDownTestSuite() {
        delete root_;
        delete world_;
    }
    ~WarmupWorld() override { qv::render::stopZoneWarmup(); }

    static std::shared_ptr<const PcAssetManagerObject> manager() {
        auto manager = std::make_shared<PcAssetManagerObject>();
        manager->roots = {qv::testing::dataFolderOf(root_->path()).string()};
        return manager;
    }
    static AssetLoader loader() { return androidAssetSource(manager(), "", {}); }
    static const qv::testing::MiniWorld& world() { return *world_; }

private:
    static qv::testing::MiniWorld* world_;
    static qv::testing::TempDir* root_;
};

qv::testing::MiniWorld* WarmupWorld::world_ = nullptr;
qv::testing::TempDir* WarmupWorld::root_ = nullptr;

TEST_F(WarmupWorld, AMapListsItsFixedFilesWithWhatItsObjectsAndTerrainName) {
    for (const qv::testing::MapDescription& map : world().maps) {
        const std::vector<std::string> files = listMapFiles(loader(), map.name);
        EXPECT_TRUE(std::is_sorted(files.begin(), files.end()));
        EXPECT_EQ(std::set<std::string>(files.begin(), files.end()).size(), files.size());
        std::set<std::string> expected;
        for (const std::string& path : fixedFiles(map.name)) expected.insert(path);
        for (const auto& ground : world().grounds) {
            if (ground.map != map.name) continue;
            for (const auto& gtt : ground.gtts) expected.insert(gtt.path);
        }
        for (const std::string& path : expected) {
            EXPECT_TRUE(std::binary_search(files.begin(), files.end(), path)) << map.name << ": " << path;
        }
    }
    // A map with no files at all: exactly the nine fixed paths.
    EXPECT_EQ(listMapFiles(loader(), "zevad_intro"), fixedFiles("zevad_intro"));
}

// A loader that counts reads per path and fails for paths starting "bad/".
class CountingReads {
public:
    AssetLoader loader() {
        return [this](const std::string& path) {
            std::lock_guard<std::mutex> guard(mutex_);
            ++reads_[path];
            if (path.starts_with("bad/")) throw std::runtime_error("Asset unavailable: " + path);
            return std::vector<std::uint8_t>(path.size(), 7);
        };
    }
    std::map<std::string, int> reads() const {
        std::lock_guard<std::mutex> guard(mutex_);
        return reads_;
    }

private:
    mutable std::mutex mutex_;
    std::map<std::string, int> reads_;
};

void runReaders(WarmupWork& work, int threads) {
    std::vector<std::thread> pool;
    for (int i = 0; i < threads; ++i) pool.emplace_back(readWarmupFiles, std::ref(work));
    for (std::thread& thread : pool) thread.join();
}

TEST(WarmupReaders, ReadEachPathOnceAndCountOnlyWhatTheyRead) {
    std::vector<std::string> paths;
    std::uint64_t goodBytes = 0;
    for (int i = 0; i < 200; ++i) {
        paths.push_back((i % 10 == 0 ? "bad/" : "good/") + std::to_string(i));
        if (i % 10 != 0) goodBytes += paths.back().size();
    }
    CountingReads reads;
    const AssetLoader loader = reads.loader();
    std::atomic<bool> stop{false};
    WarmupWork work{stop, paths, loader};
    runReaders(work, 4);
    EXPECT_EQ(work.filesRead.load(), 180u);
    EXPECT_EQ(work.bytesRead.load(), goodBytes);
    const auto counted = reads.reads();
    EXPECT_EQ(counted.size(), paths.size());
    for (const auto& [path, count] : counted) EXPECT_EQ(count, 1) << path;
}

TEST(WarmupReaders, EndAtOnceOnAnEmptyListOrARaisedStop) {
    CountingReads reads;
    const AssetLoader loader = reads.loader();
    const std::vector<std::string> none;
    const std::vector<std::string> some{"a", "b", "c"};
    std::atomic<bool> clear{false};
    std::atomic<bool> raised{true};
    WarmupWork empty{clear, none, loader};
    WarmupWork stopped{raised, some, loader};
    runReaders(empty, 3);
    runReaders(stopped, 3);
    EXPECT_TRUE(reads.reads().empty());
    EXPECT_EQ(stopped.filesRead.load(), 0u);
}

TEST(WarmupReaders, HoldWhileAForegroundLoadRunsAndEndOnStopDuringTheHold) {
    CountingReads reads;
    const AssetLoader loader = reads.loader();
    const std::vector<std::string> paths{"a", "b"};
    std::atomic<bool> stop{false};
    WarmupWork work{stop, paths, loader};
    {
        qv::render::ForegroundLoad load;
        std::thread reader(readWarmupFiles, std::ref(work));
        // The reader has claimed a path and waits; nothing is read while the
        // load runs.
        while (work.next.load() == 0) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        EXPECT_TRUE(reads.reads().empty());
        stop.store(true);
        reader.join();
    }
    EXPECT_TRUE(reads.reads().empty());
    EXPECT_EQ(work.next.load(), 1u);  // ended after the hold, without claiming more
}

TEST_F(WarmupWorld, OneWarmupPerRootLogsEveryMapInOrder) {
    qv::testing::LogCapture log;
    const int before = foregroundLoaders.load();
    {
        // Held by a foreground load, the first warm-up has read nothing yet
        // when a second start names another root: it is stopped and joined
        // without a line.
        qv::render::ForegroundLoad load;
        qv::render::startZoneWarmup(manager(), "/patch/one");
        qv::render::startZoneWarmup(manager(), "/patch/one");  // the same root: nothing happens
        EXPECT_EQ(qv::render::zoneWarmupRoot(), "/patch/one");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        qv::render::startZoneWarmup(manager(), "/patch/two");
        EXPECT_EQ(qv::render::zoneWarmupRoot(), "/patch/two");
        EXPECT_EQ(log.count("ZONE_WARMUP"), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(foregroundLoaders.load(), before);
    while (log.count("ZONE_WARMUP") < 6) std::this_thread::sleep_for(std::chrono::milliseconds(5));

    std::vector<std::string> lines;
    for (const std::string& line : log.lines()) {
        if (line.find("ZONE_WARMUP") != std::string::npos) lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 6u);
    const std::vector<std::string>& maps = qv::render::warmupMapNames();
    EXPECT_EQ(maps, (std::vector<std::string>{"zevad_intro", "zudazor_intro", "vezezoz", "reza2004", "zevad2004",
                                              "freezone_b"}));
    for (std::size_t i = 0; i < maps.size(); ++i) {
        EXPECT_NE(lines[i].find("ZONE_WARMUP map=" + maps[i] + " listed="), std::string::npos) << lines[i];
    }
    // The first map waited for the load before it started.
    const auto held = lines[0].find("heldMs=");
    ASSERT_NE(held, std::string::npos);
    EXPECT_GT(std::stod(lines[0].substr(held + 7)), 0.0);
    // A map of the world reads its files; an absent one lists nine and reads
    // only the shared terrain base.
    EXPECT_NE(lines[0].find("listed=9 warmed=1 "), std::string::npos) << lines[0];
    EXPECT_EQ(lines[2].find("warmed=0 "), std::string::npos) << lines[2];

    qv::render::stopZoneWarmup();
    EXPECT_EQ(qv::render::zoneWarmupRoot(), "");
    qv::render::stopZoneWarmup();  // none runs: nothing to do
}

}  // namespace
}  // namespace m3
