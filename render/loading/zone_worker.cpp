#include "render/loading/zone_worker.h"

#include <chrono>
#include <exception>
#include <stdexcept>
#include <utility>

#include "render/formats/collision_grid.h"
#include "render/formats/detail_terrain.h"
#include "render/formats/opd_header.h"
#include "render/formats/opd_objects.h"
#include "render/formats/static_shadow_cache.h"
#include "render/formats/terrain.h"
#include "render/formats/terrain_grass.h"
#include "render/frame/shadow_sources.h"
#include "render/frame/zone_bytes.h"
#include "render/catalogs/world_indicators.h"
#include "render/loading/resource_warning.h"
#include "render/loading/world_scene_assembly.h"
#include "render/loading/world_values.h"
#include "render/loading/zone_sources.h"
#include "render/logprint/log_print.h"
#include "render/scene/grass_floor.h"
#include "render/scene/scene_geometry.h"
#include "render/zonemaps/zone_maps.h"

namespace qv::render {
namespace {

constexpr const char* kTag = "RiveDARozeviz";
constexpr const char* kOpdPath = "zones/vezezoz.opd";
constexpr const char* kGtdPath = "zones/vezezoz.gtd";
constexpr const char* kTctPath = "zones/vezezoz.tct";
constexpr std::size_t kPrefetchReaders = 8;
constexpr std::uint64_t kSnapshotLimit = 536'870'912;  // 512 MiB

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

float extentOf(const TerrainData& terrain) { return float(terrain.size - 1) * 4.0f; }

std::uint64_t geometryBytes(const SceneUploadGeometry& terrainPart, const SceneUploadGeometry& shapePart) {
    return terrainPart.terrainBytes() + shapePart.shapeBytes() + sizeof(ScenePageSet);
}

}  // namespace

ZoneWorker::ZoneWorker(Closure closure)
    : owner_(std::move(closure.job)),
      job_(*owner_),
      prefetchAllowed_(closure.prefetchAllowed),
      mapName_(core::zoneMapName(job_.zone)),
      zoneFiles_(zoneFileLoader(std::move(closure.baseLoader), job_.zone)),
      throwIfCancelled_(throwIfZoneJobCancelled(owner_)),
      recordGap_(recordZoneResourceGap(owner_)) {}

void ZoneWorker::run(Closure closure) noexcept {
    ForegroundLoad load;
    const std::shared_ptr<ZoneLoadJob> job = closure.job;
    try {
        ZoneWorker worker(std::move(closure));
        worker.runStages();
    } catch (...) {
        // The prefetch handle has been stopped and joined by the unwinding.
        // A read that fails because the job was cancelled under it reports the
        // cancellation, not the failed read, whichever noticed first.
        job->error = job->isCancelled() ? std::make_exception_ptr(std::runtime_error("Zone preparation cancelled"))
                                        : std::current_exception();
    }
    job->done.exchange(true, std::memory_order_acq_rel);
}

void ZoneWorker::checkCancelled() const {
    if (job_.isCancelled()) throw std::runtime_error("Zone preparation cancelled");
}

template <typename Stage>
void ZoneWorker::timed(const char* name, Stage stage) {
    checkCancelled();
    const double start = steadySeconds();
    (this->*stage)();
    checkCancelled();
    pcshell::logPrint(4, kTag, "ZONE_CPU_STAGE zone=%d stage=%s ms=%.2f", job_.zone, name,
                      (steadySeconds() - start) * 1000.0);
}

TerrainData& ZoneWorker::currentTerrain() { return job_.terrainFirst ? *job_.laterTerrain : job_.terrain; }

void ZoneWorker::runStages() {
    if (job_.residentSnapshot) {
        timed("resident-copy", &ZoneWorker::copyResidentSnapshot);
        return;
    }
    tracking_ = m3::trackShadowSources(zoneFiles_, mapName_, job_.shadowSources);
    prefetchStart_ = steadySeconds();
    if (prefetchAllowed_) {
        prefetch_ = m3::WorldPrefetch::start(zoneFiles_, kOpdPath, isZoneJobCancelled(owner_), kPrefetchReaders);
    }
    timed("terrain", &ZoneWorker::terrainStage);
    if (job_.terrainFirst) {
        timed("reveal", &ZoneWorker::revealStage);
        job_.revealReady.exchange(true, std::memory_order_acq_rel);
    }
    timed("world", &ZoneWorker::worldStage);
    stopPrefetch();
    timed("baked-shadow", &ZoneWorker::bakedShadowStage);
    timed("collision", &ZoneWorker::collisionStage);
    timed("environment", &ZoneWorker::environmentStage);
    timed("grass-floor", &ZoneWorker::timedStage);
    timed("geometry", &ZoneWorker::sceneStage);
    if (job_.keepResident) timed("resident-keep", &ZoneWorker::keepResidentAfterReveal);
}

void ZoneWorker::stopPrefetch() {
    if (!prefetch_) return;
    const std::uint64_t listed = prefetch_.state().listed.load(std::memory_order_acquire);
    const std::uint64_t warmed = prefetch_.state().warmed.load(std::memory_order_acquire);
    m3::stopReaderThread(prefetch_);
    pcshell::logPrint(4, kTag, "WORLD_PREFETCH zone=%d listed=%zu warmed=%zu ms=%.2f", job_.zone,
                      static_cast<std::size_t>(listed), static_cast<std::size_t>(warmed),
                      (steadySeconds() - prefetchStart_) * 1000.0);
}

void ZoneWorker::copyResidentSnapshot() {
    const ZoneSnapshot& snapshot = *job_.residentSnapshot;
    job_.terrain = snapshot.terrain;
    job_.worldObjects = snapshot.worldObjects;
    job_.collision = snapshot.collision;
    job_.environment = snapshot.environment;
    job_.mapFx = snapshot.mapFx;
    job_.shadowSources = snapshot.shadowSources;
    job_.resourceGaps = snapshot.resourceGaps;
    job_.worldIndicators = snapshot.worldIndicators;
    job_.clanFlags = snapshot.clanFlags;
    job_.worldScene = snapshot.worldScene;
    job_.objectsChanged = snapshot.objectsChanged;
    *job_.fullGeometry = snapshot.geometry;
}

void ZoneWorker::terrainStage() {
    m3::loadTerrainTct(job_.terrain, tracking_, kGtdPath, kTctPath);
    m3::loadDetailTerrain(job_.terrain, tracking_, m3::lumoraWorldResourceWarning(job_.zone, recordGap_));
    job_.terrain.grass = m3::loadTerrainGrass(job_.terrain, zoneFiles_, mapName_, throwIfCancelled_);
}

void ZoneWorker::revealStage() {
    opdBytes_ = tracking_(kOpdPath);
    m3::buildCollisionGrid(job_.collision, m3::readOpdCollision(opdBytes_, kOpdPath), extentOf(job_.terrain));
    SceneGeometry::build(*job_.revealGeometry, job_.terrain, throwIfCancelled_);
    try {
        shadowBytes_ = zoneFiles_("zones/" + mapName_ + ".shadow2");
    } catch (const std::exception&) {
        shadowBytes_.clear();  // no cache of its own: the baked-shadow stage looks further
    }
    job_.staticShadowFound.exchange(!shadowBytes_.empty(), std::memory_order_acq_rel);
    job_.laterTerrain = std::make_unique<TerrainData>(job_.terrain);
}

void ZoneWorker::worldStage() {
    const m3::AssetLoader objects = [this](const std::string& path) {
        if (!opdBytes_.empty() && path == kOpdPath) return opdBytes_;
        return tracking_(path);
    };
    m3::loadOpdObjects(job_.worldObjects, objects, kOpdPath, m3::lumoraWorldResourceWarning(job_.zone, recordGap_),
                       {}, true);
    const std::size_t batches = job_.worldObjects.batches.size();
    const std::size_t collisionVertices = job_.worldObjects.collisionVertices.size();
    loadWorldIndicators(job_.worldIndicators, zoneFiles_, job_.worldObjects, currentTerrain(), job_.zone);
    job_.objectsChanged = job_.worldObjects.batches.size() != batches ||
                          job_.worldObjects.collisionVertices.size() != collisionVertices;
}

void ZoneWorker::bakedShadowStage() {
    const std::string shadowPath = "zones/" + mapName_ + ".shadow2";
    const m3::AssetLoader shadows = [this, shadowPath](const std::string& path) {
        if (!shadowBytes_.empty() && path == shadowPath) return shadowBytes_;
        return zoneFiles_(path);
    };
    TerrainData& terrain = currentTerrain();
    std::string message;
    const int outcome = m3::loadStaticShadowCache(shadows, mapName_, extentOf(terrain), job_.shadowSources,
                                                  !job_.objectsChanged, terrain.shadow, message);
    pcshell::logPrint(4, kTag, "SHADOW_CACHE zone=%d loaded=%d rejected=%d gaps=%d reason=%s", job_.zone,
                      outcome == m3::kStaticShadowLoaded ? 1 : 0, outcome == m3::kStaticShadowRejected ? 1 : 0,
                      static_cast<int>(job_.resourceGaps.size()), message.c_str());
    if (job_.terrainFirst) job_.laterStaticShadow = terrain.shadow;
    job_.shadowSources.sources.clear();
}

void ZoneWorker::collisionStage() {
    SpatialGrid& grid = job_.terrainFirst ? job_.laterCollision : job_.collision;
    m3::buildCollisionGrid(grid, job_.worldObjects.collisionVertices, extentOf(currentTerrain()));
}

void ZoneWorker::environmentStage() {
    render::environmentStage({job_.worldObjects, job_.worldIndicators, job_.resourceGaps, job_.objectsChanged,
                              job_.environment, job_.mapFx, job_.worldScene, job_.clanFlags},
                             zoneFiles_, currentTerrain(), job_.zone, mapName_);
}

void ZoneWorker::timedStage() {
    TerrainData& terrain = currentTerrain();
    const auto grass = std::static_pointer_cast<const m3::TerrainGrassData>(terrain.grass);
    terrain.grass = m3::computeGrassFloor(grass, terrain, job_.worldObjects, throwIfCancelled_);
    job_.laterGrass = terrain.grass;
}

void ZoneWorker::sceneStage() {
    if (job_.terrainFirst) {
        SceneGeometry::appendVertices(*job_.restGeometry, job_.worldObjects, throwIfCancelled_);
    } else {
        SceneGeometry::build(*job_.fullGeometry, job_.terrain, throwIfCancelled_);
        SceneGeometry::appendVertices(*job_.fullGeometry, job_.worldObjects, throwIfCancelled_);
    }
}

void ZoneWorker::keepResidentAfterReveal() {
    job_.snapshotBytes = estimateZoneBytes(*job_.laterTerrain, job_.worldObjects, job_.laterCollision,
                                           &job_.environment, &job_.shadowSources) +
                         geometryBytes(*job_.revealGeometry, *job_.restGeometry);
    if (job_.snapshotBytes > kSnapshotLimit) return;
    auto snapshot = std::make_shared<ZoneSnapshot>();
    snapshot->terrain = std::move(*job_.laterTerrain);
    snapshot->worldObjects = job_.worldObjects;
    snapshot->collision = job_.laterCollision;
    snapshot->environment = job_.environment;
    snapshot->mapFx = job_.mapFx;
    snapshot->shadowSources = job_.shadowSources;
    snapshot->resourceGaps = job_.resourceGaps;
    snapshot->geometry.vertices = job_.revealGeometry->vertices;
    snapshot->geometry.cells = job_.revealGeometry->cells;
    snapshot->geometry.shapeFirst = job_.restGeometry->shapeFirst;
    snapshot->geometry.shapeCount = job_.restGeometry->shapeCount;
    snapshot->geometry.shapeBounds = job_.restGeometry->shapeBounds;
    snapshot->geometry.pageSet = job_.restGeometry->pageSet;
    job_.snapshotBytes = estimateZoneBytes(snapshot->terrain, snapshot->worldObjects, snapshot->collision,
                                           &snapshot->environment, &snapshot->shadowSources) +
                         geometryBytes(snapshot->geometry, snapshot->geometry);
    if (job_.snapshotBytes > kSnapshotLimit) return;
    snapshot->worldIndicators = job_.worldIndicators;
    snapshot->clanFlags = job_.clanFlags;
    snapshot->worldScene = job_.worldScene;
    snapshot->objectsChanged = job_.objectsChanged;
    job_.keptSnapshot = std::move(snapshot);
}

}  // namespace qv::render
