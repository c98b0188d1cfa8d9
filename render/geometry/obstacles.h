#pragma once

// What stands in the way in a zone's collision geometry: how far a line gets
// (line of sight), where a straight move stops before a wall, and how deep a
// standing body reaches into walls, stairs or ceilings. Both faces of every
// triangle count, whatever its normal. Each query consults the grid's `next`
// grid as well.

#include "render/records/vector3.h"
#include "render/records/zone_records.h"

namespace m3 {

using qv::render::SpatialGrid;

// Half the width of a walking body, and its vertical extent above the feet.
inline constexpr float kBodyRadius = 0.32f;
inline constexpr float kBodyBottom = 0.46f;
inline constexpr float kBodyTop = 1.85f;

// The fraction in [0, 1] of the way from `from` to `to` at which the line
// first meets a triangle; 1 when it meets none.
float segmentHitFraction(const SpatialGrid& grid, const V3& from, const V3& to);

// `end`, or the point 0.2 units before the first triangle on the way (never
// less than a thousandth of the way); `end` for a move shorter than 0.001.
V3 moveUntilBlocked(const SpatialGrid& grid, const V3& start, const V3& end);

// How far (0 to 0.32) the body standing at feet point p sinks into the
// triangles its vertical extent meets: 0.32 when p is inside one's outline on
// the x/z plane, else 0.32 less the distance to it.
float bodyPenetration(const SpatialGrid& grid, const V3& p);

}  // namespace m3
