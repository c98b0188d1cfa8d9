// Moves between the zones of one map, served by the loaded world scene
// without loading anything, and the indicator and scene records a switch
// installs or clears.
#include <chrono>
#include <cmath>
#include <stdexcept>

#include "render/catalogs/map_fx.h"
#include "render/geometry/ground.h"
#include "render/loading/world_values.h"
#include "render/logprint/log_print.h"
#include "render/records/engine.h"

namespace qv::render {
namespace {

constexpr const char* kTag = "RiveDARozeviz";

}  // namespace

bool Engine::sameMapServes(std::int32_t shown, std::int32_t wanted) const {
    return worldScene.servesZone(shown) && worldScene.servesZone(wanted);
}

void Engine::clearIndicatorsAndScene() {
    worldIndicators = WorldIndicators{};
    worldScene.clear();
}

void Engine::applyIndicatorsAndScene(ZoneLoadJob& job) {
    mapFx = std::move(job.mapFx);
    worldIndicators = std::move(job.worldIndicators);
    worldScene = std::move(job.worldScene);
}

bool Engine::moveWithinMap(const LivePlayer& request) {
    if (!backgroundJobsIdle()) return false;
    const double start = now();
    const std::int32_t from = loadedZone;
    // The target's record and the destination are checked before anything
    // changes, so a refused move leaves the shown zone whole.
    const auto variant = worldScene.variants.find(request.zone());
    if (variant == worldScene.variants.end()) throw std::out_of_range("invalid map<K, T> key");
    checkZoneDestination(terrain, request.x, request.z);

    resetActorState();
    npcs.releaseGpu();
    players.releaseGpu();
    worldIndicators = variant->second;
    mapFx = worldScene.mapFx;
    removeIndicatorEffects(mapFx, worldIndicators);
    placePlayer(request);
    loadProgress.store(75, std::memory_order_release);
    pcshell::logPrint(4, kTag, "ZONE_SAME_MAP from=%d to=%d map=%s ms=%.2f shapes=%d", from, loadedZone,
                      worldScene.mapName.c_str(), (now() - start) * 1000.0, worldObjects.shapeCount);
    return true;
}

}  // namespace qv::render
