#pragma once

// Where the ground of a loaded zone is: the terrain's height grid raised in
// places by collision triangles (bridges, floors, stairs). Every query that
// takes a grid consults the grid's `next` grid as well, as each says. The
// queries only read; the frame thread owns the zone's records while it is
// shown.

#include "render/records/vector3.h"
#include "render/records/zone_records.h"

namespace m3 {

using qv::render::CellTriangle;
using qv::render::CollisionTriangle;
using qv::render::SpatialGrid;
using qv::render::TerrainData;

// A collision triangle carries a body when its normal's y is at least this.
inline constexpr float kWalkableNormal = 0.743f;
// How far above the current y a surface may lie to count as ground.
inline constexpr float kStepTolerance = 0.45f;

struct GroundHit {
    float height = 0.0f;
    bool onCollision = false;  // the height is a collision triangle's
    V3 normal{0.0f, 1.0f, 0.0f};
};

// True when (x, z) lies in the triangle's x/z projection (with a margin of
// 1e-5); `height` is then the triangle's plane there.
bool triangleHeightAt(const CollisionTriangle& triangle, float x, float z, float& height);

// The highest walkable surface at (p.x, p.z) no more than `tolerance` (plus
// 0.001) above p.y, or the terrain when none is higher; a tie goes to the
// later triangle. Callers pass 0.45 for walking and settling, 0 for falls.
GroundHit groundHeightAt(const SpatialGrid& grid, const TerrainData& terrain, const V3& p, float tolerance);

// Where a point comes to rest. With a height given (|p.y| > 0.01) the ground
// from there (never below the terrain); at y 0 the walkable surface nearest
// the terrain height, or with mode 'n' the highest one (a roof).
GroundHit settleOnGround(const SpatialGrid& grid, const TerrainData& terrain, const V3& p, char mode);

// The height of the upward-facing collision surface at (p.x, p.z) nearest
// p.y, or -1e30 when there is none; only this grid is asked.
float collisionHeightAt(const SpatialGrid& grid, const V3& p);

}  // namespace m3
