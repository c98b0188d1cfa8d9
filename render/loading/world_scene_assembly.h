#pragma once

// Map-level loading of a zone after its world objects: the environment
// (water and event effects), the map effect placements, the world scene of
// the zones that share the map, and the clan flag anchors.
//
// Both run on the caller's loading thread (the load thread or the zone
// worker) on records that caller owns; the loader may be shared.

#include <cstdint>
#include <string>
#include <vector>

#include "render/formats/asset_loader.h"
#include "render/records/world_scene.h"
#include "render/records/zone_records.h"

namespace qv::render {

// Fills `scene` with every zone of `zone`'s map whose world indicators need
// no geometry beyond the loaded world (each loaded on a record holding only
// copies of the shape matrices) and which tolerates every resource gap of
// this load, keyed by zone, with the map name and a copy of `mapFx`. The
// record stays empty when `worldChanged` is set or when `zone` itself does
// not qualify. Fails only with "Unsupported Lumora zone: " + zone; a
// candidate's failures only leave it out.
void assembleWorldScene(WorldScene& scene, const m3::AssetLoader& loader, std::int32_t zone,
                        const WorldObjects& objects, const TerrainData& terrain, const MapFxPlacements& mapFx,
                        const std::vector<std::string>& resourceGaps, bool worldChanged);

// The records of a zone load that the environment stage reads and writes.
struct ZoneEnvironmentRecords {
    const WorldObjects& objects;
    const WorldIndicators& indicators;
    const std::vector<std::string>& resourceGaps;
    bool objectsChanged = false;
    ::m3::ZoneEnvironment& environment;
    MapFxPlacements& mapFx;
    WorldScene& worldScene;
    ClanFlags& clanFlags;
};

// The zone worker's environment stage: the environment with its water, the
// map effect placements, the world scene, the placements that the monuments
// show themselves removed, then the clan flags. Throws what the loaders
// throw; the zone load then fails.
void environmentStage(ZoneEnvironmentRecords records, const m3::AssetLoader& loader, const TerrainData& terrain,
                      std::int32_t zone, const std::string& mapName);

}  // namespace qv::render
