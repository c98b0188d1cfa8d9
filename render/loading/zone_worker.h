#pragma once

// The zone worker: the one background thread that prepares a zone change
// without GL. It reads and parses the zone's files, builds the CPU side of
// the world and the vertex pages the frame will upload, and on machines with
// enough memory keeps an immutable copy for the residency list. It talks to
// the frame only through its `ZoneLoadJob` and never touches GL or the engine.
//
//   Engine::startZoneWorker (frame)  -> ZoneWorker::run (worker thread)
//   run: resident copy                          "resident-copy"
//    or: [world prefetch] terrain, [reveal], world, WORLD_PREFETCH,
//        baked-shadow, collision, environment, grass-floor, geometry,
//        [resident-keep]
//   then `done` (the last write), `foregroundLoaders` back down.
//
// Each stage is timed and logged "ZONE_CPU_STAGE zone=%d stage=%s ms=%.2f";
// a stage that throws logs nothing, and the exception ends the job in
// `error`. Cancellation is checked around every stage, inside the long
// builders and by the loader at every read.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "render/formats/asset_loader.h"
#include "render/loading/world_prefetch.h"
#include "render/records/zone_job.h"

namespace qv::render {

class ZoneWorker {
public:
    // What the thread owns: a share of the job, the base loader over the
    // asset manager (cancelled with the job) and whether to read ahead.
    struct Closure {
        std::shared_ptr<ZoneLoadJob> job;
        m3::AssetLoader baseLoader;
        bool prefetchAllowed = false;
    };

    // The thread body; lets no exception escape.
    static void run(Closure closure) noexcept;

    // "Zone preparation cancelled" once the job is cancelled.
    void checkCancelled() const;

    void copyResidentSnapshot();
    void terrainStage();
    void revealStage();
    void worldStage();
    void bakedShadowStage();
    void collisionStage();
    void environmentStage();
    void timedStage();  // the grass floor
    void sceneStage();  // the geometry
    void keepResidentAfterReveal();

private:
    explicit ZoneWorker(Closure closure);

    void runStages();
    template <typename Stage>
    void timed(const char* name, Stage stage);
    TerrainData& currentTerrain();
    void stopPrefetch();

    std::shared_ptr<ZoneLoadJob> owner_;
    ZoneLoadJob& job_;
    bool prefetchAllowed_;
    std::string mapName_;
    m3::AssetLoader zoneFiles_;
    m3::AssetLoader tracking_;
    std::function<void()> throwIfCancelled_;
    m3::ResourceWarning recordGap_;
    // The files the reveal keeps for the later stages: read once per job.
    std::vector<std::uint8_t> opdBytes_;
    std::vector<std::uint8_t> shadowBytes_;
    m3::WorldPrefetch::Handle prefetch_;
    double prefetchStart_ = 0.0;
};

}  // namespace qv::render
