#pragma once

// Effects that belong to a map (fires, glows, smoke on its shapes) and
// effects NPC models carry on their joints: one zone's placements, as the
// map effect reader (render/catalogs) resolves them from "live/map-fx.txt"
// and "live/npc-fx.txt". One in the engine and one in each zone load job.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "render/records/character.h"

namespace qv::render {

// One row of "live/map-fx.txt".
struct MapFxRow {
    std::string map;
    std::int32_t shape = 0;
    std::int32_t effect = 0;
    std::array<float, 3> position{};
    std::array<float, 4> rotation{0, 0, 0, 1};  // a quaternion (x, y, z, w)
    float scale = 1.0f;
};

// A row of the zone's map resolved onto its shape.
struct MapFxPlacement {
    std::int32_t effect = 0;
    Matrix4 matrix = kIdentity4;  // the world matrix: the row's local transform, then the shape's
    float scale = 1.0f;
    std::int32_t shape = 0;
    // Zone 86's one special placement (shape 1024, effect 800054).
    bool special = false;
};

// One record of "live/npc-fx.txt": an effect following a joint of an NPC
// model.
struct NpcFxRecord {
    std::int32_t model = 0;
    std::int32_t effect = 0;
    std::int32_t joint = 0;  // negative or past the skeleton: the effect pass skips it
    std::array<float, 3> offset{};
    std::array<float, 3> direction{};
    float size = 0.0f;
};

struct MapFxPlacements {
    std::vector<MapFxPlacement> placements;
    std::vector<NpcFxRecord> npcEffects;  // file order
    std::int32_t zone = 0;
};

}  // namespace qv::render
