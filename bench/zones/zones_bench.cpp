// A whole-zone job of the generated world's "vezezoz" zone on the zone
// worker, against the same readers in the same order on one thread over a
// plain loader (no shadow source digests, no world prefetch, no job record).
// Goal: the job takes at most 1.25x the plain reads. The closing line prints
// the ratio of the best runs.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>
#include <memory>
#include <thread>

#include "assets/source/pc_asset_manager.h"
#include "bench/support/best_times.h"
#include "render/catalogs/world_indicators.h"
#include "render/formats/asset_keys.h"
#include "render/formats/collision_grid.h"
#include "render/formats/detail_terrain.h"
#include "render/formats/opd_objects.h"
#include "render/formats/static_shadow_cache.h"
#include "render/formats/terrain.h"
#include "render/formats/terrain_grass.h"
#include "render/loading/android_asset_source.h"
#include "render/loading/world_scene_assembly.h"
#include "render/loading/zone_sources.h"
#include "render/loading/zone_worker.h"
#include "render/scene/grass_floor.h"
#include "render/scene/scene_geometry.h"
#include "testing/gamedata/data_root.h"
#include "testing/gamedata/mini_world.h"
#include "testing/support/temp_dir.h"

namespace {

constexpr std::int32_t kZone = 21;
constexpr const char* kMap = "vezezoz";

struct World {
    World() {
        qv::testing::writeDataFolder(dir.path(), qv::testing::worldFiles(qv::testing::miniWorld()));
        manager = std::make_shared<PcAssetManagerObject>();
        manager->roots = {qv::testing::dataFolderOf(dir.path()).string()};
        m3::installAssetKeys(androidAssetSource(manager, "", {}));
    }

    qv::testing::TempDir dir;
    std::shared_ptr<PcAssetManagerObject> manager;
};

World& world() {
    static World made;
    return made;
}

void zoneJob(benchmark::State& state) {
    const World& w = world();
    for (auto _ : state) {
        auto job = std::make_shared<qv::render::ZoneLoadJob>();
        job->zone = kZone;
        qv::render::ZoneWorker::Closure closure;
        closure.job = job;
        closure.prefetchAllowed = true;
        closure.baseLoader = androidAssetSource(w.manager, "", qv::render::isZoneJobCancelled(job));
        std::thread worker(&qv::render::ZoneWorker::run, std::move(closure));
        worker.join();
        if (job->error) state.SkipWithError("the job failed");
        benchmark::DoNotOptimize(job->fullGeometry->vertices.data());
    }
}

void plainReaders(benchmark::State& state) {
    const World& w = world();
    const m3::AssetLoader loader = qv::render::zoneFileLoader(androidAssetSource(w.manager, "", {}), kZone);
    const auto check = [] {};
    for (auto _ : state) {
        qv::render::TerrainData terrain;
        m3::loadTerrainTct(terrain, loader, "zones/vezezoz.gtd", "zones/vezezoz.tct");
        m3::loadDetailTerrain(terrain, loader, [](const std::string&) {});
        terrain.grass = m3::loadTerrainGrass(terrain, loader, kMap, check);
        qv::render::WorldObjects objects;
        m3::loadOpdObjects(objects, loader, "zones/vezezoz.opd", [](const std::string&) {}, {}, true);
        qv::render::WorldIndicators indicators;
        qv::render::loadWorldIndicators(indicators, loader, objects, terrain, kZone);
        m3::ShadowSourceGraph graph;
        graph.sources["zones/vezezoz.gtd"] = {};
        std::string message;
        m3::loadStaticShadowCache(loader, kMap, float(terrain.size - 1) * 4.0f, graph, true, terrain.shadow, message);
        qv::render::SpatialGrid grid;
        m3::buildCollisionGrid(grid, objects.collisionVertices, float(terrain.size - 1) * 4.0f);
        m3::ZoneEnvironment environment;
        qv::render::MapFxPlacements mapFx;
        qv::render::WorldScene scene;
        qv::render::ClanFlags flags;
        const std::vector<std::string> gaps;
        qv::render::environmentStage({objects, indicators, gaps, false, environment, mapFx, scene, flags}, loader,
                                     terrain, kZone, kMap);
        terrain.grass = m3::computeGrassFloor(std::static_pointer_cast<const m3::TerrainGrassData>(terrain.grass),
                                              terrain, objects, check);
        qv::render::SceneUploadGeometry geometry;
        qv::render::SceneGeometry::build(geometry, terrain, check);
        qv::render::SceneGeometry::appendVertices(geometry, objects, check);
        benchmark::DoNotOptimize(geometry.vertices.data());
    }
}

}  // namespace

BENCHMARK(zoneJob)->Name("vezezoz_zone_job")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(plainReaders)->Name("vezezoz_plain_readers")->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    world();  // the files exist before the first measurement
    qv::bench::BestTimes times;
    if (!qv::bench::runInterleaved(argc, argv, times)) return 1;
    if (times.best("vezezoz_plain_readers") > 0.0) {
        std::printf("whole-zone job / plain readers = %.2f (goal <= 1.25; best %.3f ms vs %.3f ms)\n",
                    times.best("vezezoz_zone_job") / times.best("vezezoz_plain_readers"),
                    times.best("vezezoz_zone_job"), times.best("vezezoz_plain_readers"));
    }
    benchmark::Shutdown();
    return 0;
}
