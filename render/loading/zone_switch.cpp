// The zone switch of the frame thread.
//
//   Engine::draw, each live frame:
//     updateZonePrefetch(request)                    start, keep or drop the hinted job
//     switchZone(request)  while a switch runs or the request names another zone/generation
//       1 superseded finishing job: cancel, wait for done, join, drop
//       2 same map: moveWithinMap (no loading)
//       3 stale switch, 4 stale prefetch: cancel, wait for done, join, drop
//       5 ZONE_BEGIN: adopt the prefetch or create a job
//       6 clear the old world once, start the worker
//       7 terrain first: on revealReady apply, upload, place, ZONE_REVEAL -> finishingJob
//       8 whole zone: on done apply, upload with the environment, place, ZONE_READY
//     finishZoneSwitch()   otherwise, while a terrain-first job finishes: the rest, ZONE_READY
//
// Nothing here blocks on a running worker: a job is joined only once it
// reports done. The destination is tested as soon as the job's terrain is
// known, before anything is applied, so a refused destination leaves the
// engine's records as they were.
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "assets/source/pc_asset_manager.h"
#include "render/geometry/ground.h"
#include "render/loading/android_asset_source.h"
#include "render/loading/world_values.h"
#include "render/loading/zone_sources.h"
#include "render/loading/zone_worker.h"
#include "render/logprint/log_print.h"
#include "render/records/engine.h"
#include "render/worldlock/world_mutex.h"
#include "render/zonemaps/zone_maps.h"

namespace qv::render {
namespace {

constexpr const char* kTag = "RiveDARozeviz";
constexpr double kSlowStepMs = 50.0;
constexpr double kPrefetchGraceSeconds = 20.0;
constexpr std::size_t kVertexPageBytes = 1'048'576;
constexpr std::int32_t kRududuMountain = 87;

std::int32_t generationOf(const LivePlayer& request) { return static_cast<std::int32_t>(request.zoneMoves); }
bool activeIn(const LivePlayer& request) { return request.sessionActive != 0; }

// Joins a worker whose job reported done.
void joinWorker(std::thread& worker) {
    if (worker.joinable()) worker.join();
}

void logResourceGaps(std::int32_t zone, const std::vector<std::string>& gaps) {
    for (const std::string& gap : gaps) {
        pcshell::logPrint(4, kTag, "WORLD_RESOURCE_GAP zone=%d visualOnly=1 %s", zone, gap.c_str());
    }
}

void logWater(std::int32_t zone, const ::m3::ZoneEnvironment& environment) {
    pcshell::logPrint(4, kTag, "ZONE_WATER zone=%d rivers=%d ponds=%d waterSource=%s waterDonorFailure=%s", zone,
                      environment.rivers, environment.ponds, environment.waterSource.c_str(),
                      environment.waterDonorFailure.c_str());
}

void logClanFlags(std::int32_t zone, const ClanFlags& flags) {
    pcshell::logPrint(4, kTag, "CLAN_FLAGS zone=%d enabled=%d failure=%s", zone, flags.enabled ? 1 : 0,
                      flags.failure.c_str());
}

// The new clan flags keep the engine's GPU textures; only the CPU record moves.
void applyClanFlags(ClanFlags& into, const ClanFlags& from) {
    into.anchors = from.anchors;
    into.enabled = from.enabled;
    into.failure = from.failure;
}

std::shared_ptr<ZoneLoadJob> newJob(const ResidentZones& residents, std::int32_t zone, std::int32_t generation) {
    auto job = std::make_shared<ZoneLoadJob>();
    job->zone = zone;
    job->generation = generation;
    job->residentSnapshot = residents.find(zone);
    job->keepResident = job->terrainFirst =
        !job->residentSnapshot && totalPhysicalMemory.load(std::memory_order_acquire) >= kLargeMachineBytes;
    return job;
}

}  // namespace

void Engine::checkZoneDestination(const TerrainData& terrain, float x, float z) {
    const float extent = float(terrain.size - 1) * 4.0f;
    const auto inside = [extent](float v) { return std::isfinite(v) && v >= 0.0f && v <= extent; };
    if (terrain.size < 1 || !inside(x) || !inside(z)) throw std::runtime_error("Zone destination outside map");
}

void Engine::startZoneWorker(const std::shared_ptr<ZoneLoadJob>& job) {
    if (zoneThread.joinable()) throw std::runtime_error("Zone worker still running");
    job->started = true;
    std::shared_ptr<const PcAssetManagerObject> manager = app != nullptr ? app->assetManager : nullptr;
    if (!manager) manager = std::make_shared<const PcAssetManagerObject>();
    ZoneWorker::Closure closure;
    closure.job = job;
    closure.prefetchAllowed = !manager->packReader;
    closure.baseLoader = androidAssetSource(std::move(manager), patchRoot(), isZoneJobCancelled(job));
    zoneThread = std::thread(&ZoneWorker::run, std::move(closure));
}

bool Engine::backgroundJobsIdle() {
    if (players.cancel) players.cancel->exchange(1);
    const auto idle = [](const auto& future) {
        return !future.valid() || future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    };
    return idle(players.decode) && idle(players.secondDecode) && idle(npcs.decode) && idle(ownPreview.decode);
}

void Engine::releaseUploadCopies(std::int32_t zone) {
    if (worldEntry == 0) return;
    std::uint64_t bytes = 0;
    const auto release = [&bytes](auto& list) {
        bytes += list.capacity() * sizeof(list[0]);
        std::decay_t<decltype(list)>().swap(list);
    };
    for (ObjectBatch& batch : worldObjects.batches) {
        release(batch.vertices);
        release(batch.lowDetailVertices);
    }
    release(worldObjects.textures);
    for (auto& [index, replacement] : worldObjects.pcTextures) bytes += replacement.capacity();
    worldObjects.pcTextures.clear();
    release(worldObjects.collisionVertices);
    release(terrain.vertices);
    release(terrain.indices);
    release(terrain.detailTextures);
    release(terrain.detailVertices);
    release(terrain.colorPixels);
    release(terrain.atlasPixels);
    release(terrain.basePixels);
    terrain.colorSource.reset();
    terrain.atlasSource.reset();
    terrain.baseSource.reset();
    pcshell::logPrint(4, kTag, "PC_SCENE_UPLOAD_RELEASE zone=%d bytes=%zu", zone, static_cast<std::size_t>(bytes));
}

void Engine::keepZoneResident(ZoneLoadJob& job) {
    ResidentZone entry;
    entry.zone = job.zone;
    entry.isVezezoz = std::string(core::zoneMapName(job.zone)) == "vezezoz";
    entry.bytes = job.snapshotBytes;
    entry.snapshot = std::move(job.keptSnapshot);
    const bool kept = residentZones.insert(std::move(entry));
    pcshell::logPrint(4, kTag, "ZONE_RESIDENCY zone=%d kept=%d bytes=%zu resident=%s totalBytes=%zu", job.zone,
                      kept ? 1 : 0, static_cast<std::size_t>(job.snapshotBytes), residentZones.zoneList().c_str(),
                      static_cast<std::size_t>(residentZones.totalBytes()));
}

void Engine::updateZonePrefetch(const LivePlayer& request) {
    const std::int32_t hint = prefetchZoneHint.load(std::memory_order_acquire);
    if (prefetchJob) {
        if (prefetchJob->zone == request.zone() && request.zone() != loadedZone) return;
        if (prefetchJob->zone == hint && now() - prefetchStart < kPrefetchGraceSeconds) return;
        prefetchJob->cancel();
        if (!prefetchJob->isDone()) return;
        joinWorker(zoneThread);
        pcshell::logPrint(4, kTag, "ZONE_PREFETCH_DROPPED zone=%d want=%d", prefetchJob->zone, hint);
        prefetchJob.reset();
        return;
    }
    if (hint <= 0 || hint == loadedZone || zoneJob || finishingJob || initialUploadPending ||
        request.zone() != loadedZone || zoneThread.joinable() || sameMapServes(loadedZone, hint)) {
        return;
    }
    prefetchJob = newJob(residentZones, hint, -1);
    prefetchStart = now();
    startZoneWorker(prefetchJob);
    pcshell::logPrint(4, kTag, "ZONE_PREFETCH zone=%d from=%d resident=%d", hint, loadedZone,
                      prefetchJob->residentSnapshot ? 1 : 0);
}

bool Engine::switchZone(const LivePlayer& request) {
    const std::int32_t zone = request.zone();
    const std::int32_t requestGeneration = generationOf(request);

    if (finishingJob) {
        finishingJob->cancel();
        if (zoneThread.joinable() && !finishingJob->isDone()) return false;
        joinWorker(zoneThread);
        finishingJob.reset();
        fadeStart = -1.0;
    }
    if (!zoneJob && !initialUploadPending && activeIn(request) && zone != loadedZone &&
        sameMapServes(loadedZone, zone)) {
        return moveWithinMap(request);
    }
    if (zoneJob && (zoneJob->zone != zone || zoneJob->generation != requestGeneration)) {
        zoneJob->cancel();
        if (zoneThread.joinable() && !zoneJob->isDone()) return false;
        joinWorker(zoneThread);
        sceneGpu.resetUpload();
        scene.releaseGpu();
        zoneJob.reset();
    }
    if (prefetchJob && (prefetchJob->zone != zone || zoneJob)) {
        prefetchJob->cancel();
        if (zoneThread.joinable() && !prefetchJob->isDone()) return false;
        joinWorker(zoneThread);
        prefetchJob.reset();
    }
    if (!zoneJob) {
        double prefetchMs = 0.0;
        bool prefetched = false;
        if (prefetchJob) {
            prefetchMs = (now() - prefetchStart) * 1000.0;
            zoneJob = std::move(prefetchJob);
            zoneJob->generation = requestGeneration;
            prefetched = true;
        } else {
            zoneJob = newJob(residentZones, zone, requestGeneration);
        }
        beginSwitchRecords();
        pcshell::logPrint(4, kTag, "ZONE_BEGIN from=%d to=%d generation=%d prefetched=%d prefetchMs=%.0f revealReady=%d",
                          loadedZone, zone, requestGeneration, prefetched ? 1 : 0, prefetchMs,
                          zoneJob->isRevealReady() ? 1 : 0);
    }
    ZoneLoadJob& job = *zoneJob;

    if (!switchSteps[0]) {
        if (!backgroundJobsIdle()) return false;
        clearOldWorld();
        if (!job.started) startZoneWorker(zoneJob);
        switchSteps[0] = true;
        return false;
    }

    if (job.terrainFirst) {
        if (!job.isRevealReady()) {
            if (!job.isDone()) return false;
            joinWorker(zoneThread);
            if (job.error) std::rethrow_exception(job.error);
            throw std::runtime_error("Zone reveal not prepared");
        }
        if (!activeIn(request)) return false;
        if (!switchSteps[1]) {
            checkZoneDestination(job.terrain, request.x, request.z);
            terrain = std::move(job.terrain);
            collision = std::move(job.collision);
            applyClanFlags(clanFlags, ClanFlags{});
            clearIndicatorsAndScene();
            switchSteps[1] = true;
            loadProgress.store(75, std::memory_order_release);
        }
        if (!switchSteps[2]) {
            sceneGpu.beginUpload(&terrain, &worldObjects, job.revealGeometry);
            switchSteps[2] = true;
        }
        if (!uploadStep(zone, false)) return false;
        sceneGpu.bakedSun = job.staticShadowFound.load(std::memory_order_acquire) ? 1 : 0;
        placePlayer(request);
        pcshell::logPrint(4, kTag, "ZONE_REVEAL zone=%d ms=%.2f uploadFrames=%d maxGpuStepMs=%.2f", zone,
                          (now() - zoneSwitchStart) * 1000.0, uploadFrames, maxGpuStepMs);
        finishingJob = std::move(zoneJob);
        finishSteps = {};
        return true;
    }

    if (!job.isDone()) return false;
    joinWorker(zoneThread);
    if (job.error) std::rethrow_exception(job.error);
    if (!activeIn(request)) return false;
    if (!switchSteps[1]) {
        checkZoneDestination(job.terrain, request.x, request.z);
        resourceGaps = job.resourceGaps;
        logResourceGaps(job.zone, resourceGaps);
        terrain = std::move(job.terrain);
        worldObjects = std::move(job.worldObjects);
        collision = std::move(job.collision);
        environment = std::move(job.environment);
        logWater(job.zone, environment);
        applyClanFlags(clanFlags, job.clanFlags);
        logClanFlags(job.zone, clanFlags);
        applyIndicatorsAndScene(job);
        switchSteps[1] = true;
        loadProgress.store(75, std::memory_order_release);
        if (job.keepResident) {
            keepZoneResident(job);
        } else if (job.residentSnapshot) {
            pcshell::logPrint(4, kTag, "ZONE_RESIDENCY_HIT zone=%d", job.zone);
        }
    }
    if (!switchSteps[2]) {
        sceneGpu.beginUpload(&terrain, &worldObjects, job.fullGeometry);
        switchSteps[2] = true;
    }
    if (!uploadStep(zone, true)) return false;
    placePlayer(request);
    pcshell::logPrint(4, kTag, "ZONE_READY zone=%d shapes=%d ms=%.2f uploadFrames=%d maxGpuStepMs=%.2f vertexPageBytes=%zu",
                      zone, worldObjects.shapeCount, (now() - zoneSwitchStart) * 1000.0, uploadFrames, maxGpuStepMs,
                      kVertexPageBytes);
    releaseUploadCopies(loadedZone);
    zoneJob.reset();
    return true;
}

void Engine::finishZoneSwitch() {
    if (!finishingJob) return;
    ZoneLoadJob& job = *finishingJob;
    if (!finishSteps[0]) {
        if (!job.isDone()) return;
        joinWorker(zoneThread);
        if (job.error) std::rethrow_exception(job.error);
        resourceGaps = job.resourceGaps;
        logResourceGaps(job.zone, resourceGaps);
        worldObjects = std::move(job.worldObjects);
        terrain.grass = std::move(job.laterGrass);
        terrain.shadow = job.laterStaticShadow;
        if (job.objectsChanged) collision = std::move(job.laterCollision);
        environment = std::move(job.environment);
        logWater(job.zone, environment);
        applyClanFlags(clanFlags, job.clanFlags);
        logClanFlags(job.zone, clanFlags);
        applyIndicatorsAndScene(job);
        if (job.keepResident) keepZoneResident(job);
        sceneGpu.continueWorldUpload(terrain, job.restGeometry);
        finishSteps[0] = true;
    }
    if (!uploadStep(job.zone, true, &finishSteps[1])) return;
    fadeStart = now();
    pcshell::logPrint(4, kTag,
                      "ZONE_READY zone=%d shapes=%d ms=%.2f uploadFrames=%d maxGpuStepMs=%.2f vertexPageBytes=%zu "
                      "terrainFirst=1",
                      job.zone, worldObjects.shapeCount, (now() - zoneSwitchStart) * 1000.0, uploadFrames, maxGpuStepMs,
                      kVertexPageBytes);
    releaseUploadCopies(job.zone);
    finishingJob.reset();
}

bool Engine::uploadStep(std::int32_t zone, bool withEnvironment, bool* environmentStarted) {
    bool* started = environmentStarted != nullptr ? environmentStarted : &switchSteps[3];
    const double t0 = now();
    const std::uint32_t stageBefore = sceneGpu.stage;
    bool complete = sceneGpu.uploadWithinBudget();
    if (withEnvironment && complete) {
        if (!*started) {
            scene.beginEnvironmentUpload(environment, 1);
            *started = true;
        }
        complete = scene.uploadEnvironmentStep();
    }
    const double ms = (now() - t0) * 1000.0;
    maxGpuStepMs = std::max(maxGpuStepMs, ms);
    ++uploadFrames;
    if (ms >= kSlowStepMs) {
        pcshell::logPrint(4, kTag, "ZONE_GPU_SLOW zone=%d stage=%d ms=%.2f", zone, static_cast<int>(stageBefore), ms);
    }
    return complete;
}

void Engine::resetActorState() {
    {
        std::lock_guard<std::mutex> guard(native::worldMutex());
        npcPositions.clear();
    }
    updateMoveHold(0, 0, 0);
    std::fill(std::begin(movementState), std::end(movementState), 0.0f);
    std::fill(std::begin(pickingState), std::end(pickingState), 0.0f);
}

void Engine::clearOldWorld() {
    resetActorState();
    releaseZoneGpu();
    terrain = TerrainData{};
    worldObjects = WorldObjects{};
    collision = SpatialGrid{};
    environment = ::m3::ZoneEnvironment{};
    mapFx = MapFxPlacements{};
    // Nothing the old world served can be entered without a load any more.
    clearIndicatorsAndScene();
}

void Engine::releaseZoneGpu() {
    sceneGpu.resetUpload();
    scene.releaseGpu();
    worldObjects.releaseTextures();
    npcs.releaseGpu();
    players.releaseGpu();
}

void Engine::placePlayer(const LivePlayer& request) {
    ownPlayer = request;
    checkZoneDestination(terrain, request.x, request.z);
    const ::m3::GroundHit ground = ::m3::settleOnGround(collision, terrain, ::m3::V3{request.x, request.y, request.z},
                                                         static_cast<char>(request.zone()));
    position[0] = request.x;
    position[1] = ground.height;
    position[2] = request.z;
    rududuBridges = request.zone() == kRududuMountain;
    loadedZone = request.zone();
    loadedGeneration = generationOf(request);
    worldReady.store(true, std::memory_order_release);
    lastFrameTime = now();
}

}  // namespace qv::render
