#pragma once

// Walking and falling over a zone's terrain and collision geometry. A walk
// advances in sub-steps of at most 0.1 units (2,500 at most); a sub-step may
// rise 0.452 and fall 0.75 (any depth when the fall state's drop rule allows
// it), is refused on terrain that climbs too steeply, and may not push the
// body deeper into a wall than it already is. Falls are integrated with a
// gravity of 20 units per second squared.
//
// Failures are std::runtime_error: "Invalid fall timestep", "Invalid world
// walk distance", "Invalid world walk input"; the position is then unchanged.

#include "render/geometry/ground.h"

namespace m3 {

// Whether a walk step may go down from `current` to `candidate` (on the
// ground there) whatever the depth.
using DropRule = bool (*)(const V3& current, const V3& candidate, bool falling);

struct FallState {
    bool falling = false;
    float fallSpeed = 0.0f;  // units per second, downward
    DropRule canDrop = nullptr;

    // Lowers `position` by one time step of `dt` seconds (0 to 0.25) toward
    // the ground under it, landing when it gets there; nothing happens while
    // not falling. Returns the new position.
    V3 advance(const TerrainData& terrain, const SpatialGrid& grid, V3& position, float dt);
};

// The state one walk's sub-steps share.
struct WalkContext {
    V3 position;
    const TerrainData& terrain;
    const SpatialGrid& grid;
    FallState* fall = nullptr;
    bool ignoreBlocking = false;
};

// Whether moving the direction `d` on the x/z plane from `p` climbs terrain
// whose unit normal leans more than 0.643 horizontally; never within 10 units
// of the terrain's edge.
bool terrainTooSteep(const TerrainData& terrain, const V3& p, const V3& d);

// One sub-step of `d` (its x and z) from the context's position: true with
// the point reached in `out`, or false when the step is not allowed.
bool tryWalkStep(const WalkContext& context, const V3& d, V3& out);

// Walks `distance` (0 to 250) along `direction` (its length on the x/z plane
// does not matter), sliding along obstacles one axis at a time and stopping
// where it cannot go on; snaps to the ground first unless falling, and starts
// a fall when it walks off an edge. Returns the final position, also written
// to `position`.
V3 walkTowards(const TerrainData& terrain, const SpatialGrid& grid, V3& position, const V3& direction,
               float distance, FallState* fall, bool ignoreBlocking);

}  // namespace m3
