#include "render/loading/world_scene_assembly.h"

#include <cstring>
#include <exception>

#include "render/catalogs/map_fx.h"
#include "render/catalogs/world_indicators.h"
#include "render/formats/clan_flags.h"
#include "render/formats/opdsub.h"
#include "render/loading/resource_warning.h"
#include "render/zonemaps/zone_maps.h"

namespace qv::render {
namespace {

constexpr std::int32_t kZoneCount = 1000;

// Whether zone `candidate`'s filter lets every gap of this load pass.
bool toleratesGaps(std::int32_t candidate, const std::vector<std::string>& gaps) {
    if (gaps.empty()) return true;
    const m3::ResourceWarning filter = m3::lumoraWorldResourceWarning(candidate, {});
    if (!filter) return false;
    try {
        for (const std::string& gap : gaps) filter(gap);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The candidate's indicator record, or false when it cannot be loaded or
// needs geometry of its own.
bool loadVariant(WorldIndicators& indicators, const m3::AssetLoader& loader, std::int32_t candidate,
                 const WorldObjects& objects, const TerrainData& terrain) {
    WorldObjects shapesOnly;
    shapesOnly.shapeMatrices = objects.shapeMatrices;
    try {
        loadWorldIndicators(indicators, loader, shapesOnly, terrain, candidate);
    } catch (const std::exception&) {
        return false;
    }
    return shapesOnly.batches.empty() && shapesOnly.collisionVertices.empty();
}

}  // namespace

void assembleWorldScene(WorldScene& scene, const m3::AssetLoader& loader, std::int32_t zone,
                        const WorldObjects& objects, const TerrainData& terrain, const MapFxPlacements& mapFx,
                        const std::vector<std::string>& resourceGaps, bool worldChanged) {
    scene.clear();
    if (worldChanged) return;
    const char* map = qv::core::zoneMapName(zone);
    for (std::int32_t candidate = 0; candidate < kZoneCount; ++candidate) {
        if (!qv::core::isTeleportZone(candidate) || std::strcmp(qv::core::zoneMapName(candidate), map) != 0) continue;
        if (!toleratesGaps(candidate, resourceGaps)) continue;
        WorldIndicators indicators;
        if (!loadVariant(indicators, loader, candidate, objects, terrain)) continue;
        scene.variants.emplace(candidate, std::move(indicators));
    }
    if (scene.variants.count(zone) == 0) {
        scene.variants.clear();
        return;
    }
    scene.mapName = map;
    scene.mapFx = mapFx;
}

void environmentStage(ZoneEnvironmentRecords records, const m3::AssetLoader& loader, const TerrainData& terrain,
                      std::int32_t zone, const std::string& mapName) {
    m3::readOpdSub(records.environment, loader, terrain, records.objects, false, mapName);
    loadMapFxPlacements(records.mapFx, loader, records.objects, zone);
    assembleWorldScene(records.worldScene, loader, zone, records.objects, terrain, records.mapFx,
                       records.resourceGaps, records.objectsChanged);
    removeIndicatorEffects(records.mapFx, records.indicators);
    m3::loadClanFlags(records.clanFlags, loader, zone);
}

}  // namespace qv::render
