#pragma once

// One zone load shared between the frame thread and the zone worker
// (`ZoneLoadJob`), and the kept CPU copy of a loaded zone (`ZoneSnapshot`).
//
// Who writes what: the frame thread fills `zone`, `generation`,
// `residentSnapshot`, `keepResident` and `terrainFirst` when it creates the
// job, then only raises `cancelled`; `Engine::startZoneWorker` sets
// `started`; the worker writes everything else and sets `done` as its last
// write. The flags are atomics (stores release, loads acquire), so the frame
// thread that sees `done` sees every record complete, and one that sees
// `revealReady` sees the reveal's terrain, collision grid, geometry and
// `staticShadowFound`, which the worker never touches again.

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "render/records/map_fx.h"
#include "render/records/shadow_source_graph.h"
#include "render/records/world_indicators.h"
#include "render/records/world_objects.h"
#include "render/records/world_scene.h"
#include "render/records/zone_environment.h"
#include "render/records/zone_records.h"

namespace qv::render {

// Immutable once made; shared by the residency list and the jobs copying it.
struct ZoneSnapshot {
    TerrainData terrain;  // with its grass and static shadow
    WorldObjects worldObjects;
    SpatialGrid collision;
    ::m3::ZoneEnvironment environment;
    MapFxPlacements mapFx;
    ::m3::ShadowSourceGraph shadowSources;
    std::vector<std::string> resourceGaps;
    WorldIndicators worldIndicators;
    ClanFlags clanFlags;
    WorldScene worldScene;
    bool objectsChanged = false;
    SceneUploadGeometry geometry;
};

struct ZoneLoadJob {
    ZoneLoadJob() = default;
    ZoneLoadJob(const ZoneLoadJob&) = delete;
    ZoneLoadJob& operator=(const ZoneLoadJob&) = delete;

    std::int32_t zone = 0;
    std::int32_t generation = 0;  // -1 for a prefetch until it is adopted
    std::atomic<bool> cancelled{false};
    std::atomic<bool> done{false};
    bool started = false;
    std::shared_ptr<const ZoneSnapshot> residentSnapshot;
    std::shared_ptr<const ZoneSnapshot> keptSnapshot;
    bool keepResident = false;
    std::uint64_t snapshotBytes = 0;
    TerrainData terrain;
    WorldObjects worldObjects;
    SpatialGrid collision;  // the grid of `worldObjects`
    ::m3::ZoneEnvironment environment;
    MapFxPlacements mapFx;
    ::m3::ShadowSourceGraph shadowSources;
    std::vector<std::string> resourceGaps;
    WorldIndicators worldIndicators;
    ClanFlags clanFlags;
    WorldScene worldScene;
    bool objectsChanged = false;  // the indicators added batches or collision
    std::shared_ptr<SceneUploadGeometry> fullGeometry = std::make_shared<SceneUploadGeometry>();
    std::exception_ptr error;
    bool terrainFirst = false;
    std::atomic<bool> revealReady{false};
    std::atomic<bool> staticShadowFound{false};
    std::shared_ptr<SceneUploadGeometry> revealGeometry = std::make_shared<SceneUploadGeometry>();
    std::shared_ptr<SceneUploadGeometry> restGeometry = std::make_shared<SceneUploadGeometry>();
    // What the stages after the reveal work on, since the frame takes
    // `terrain` and the reveal's grid at the reveal.
    std::unique_ptr<TerrainData> laterTerrain;
    ::m3::StaticShadowCache laterStaticShadow;
    SpatialGrid laterCollision;
    std::shared_ptr<const void> laterGrass;

    bool isCancelled() const { return cancelled.load(std::memory_order_acquire); }
    bool isDone() const { return done.load(std::memory_order_acquire); }
    bool isRevealReady() const { return revealReady.load(std::memory_order_acquire); }
    void cancel() { cancelled.exchange(true, std::memory_order_acq_rel); }
};

}  // namespace qv::render
