#pragma once

// The zones of one map that can be entered without reloading the ground:
// after a zone's world is loaded, every zone of the same map whose world
// indicators add no geometry, with the indicator record it shows, and the
// map's effect placements. One in the engine and one in each zone load job.

#include <cstdint>
#include <map>
#include <string>

#include "render/records/map_fx.h"
#include "render/records/world_indicators.h"

namespace qv::render {

struct WorldScene {
    std::string mapName;  // empty when the record is empty
    MapFxPlacements mapFx;
    std::map<std::int32_t, WorldIndicators> variants;

    // True when `variants` holds the zone and the zone's map is `mapName`.
    bool servesZone(std::int32_t zone) const;
    // Back to the empty record.
    void clear();
};

}  // namespace qv::render
