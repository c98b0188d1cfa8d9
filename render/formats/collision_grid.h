#pragma once

// A zone's collision triangles sorted into the 8 x 8 cells of a SpatialGrid.
//
// Failures are std::runtime_error: "Invalid collision dimensions" (a corner
// count that is not a multiple of 3, or an extent outside (0, 4096]) and
// "Nonfinite collision triangle" (a box coordinate that is not finite or
// whose square is not).

#include <vector>

#include "render/records/vector3.h"
#include "render/records/zone_records.h"

namespace m3 {

using qv::render::CollisionTriangle;
using qv::render::SpatialGrid;

// Rebuilds `grid` from three corners per triangle over a zone `extent` units
// wide ((terrain samples per side - 1) x 4): dim = ceil(extent / 8) cells per
// side; triangles with no area are left out; `next` is cleared.
void buildCollisionGrid(SpatialGrid& grid, const std::vector<V3>& corners, float extent);

}  // namespace m3
