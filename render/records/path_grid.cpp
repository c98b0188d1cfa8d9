#include "render/records/path_grid.h"

#include <algorithm>
#include <cmath>

namespace qv::render {

void PathGrid::reset(const float* startPoint, const float* targetPoint, const float* thirdPoint, float first,
                     float second) {
    std::copy_n(startPoint, 3, start);
    std::copy_n(targetPoint, 3, target);
    std::copy_n(thirdPoint, 3, third);
    a = first;
    b = second;
    steps = 0;
    cell = -1;
    cells.fill(Cell{});
    open.clear();
    Cell& centre = cells[kCentre];
    std::copy_n(start, 3, centre.position);
    centre.cost = 0.0f;
    const float dx = target[0] - start[0];
    const float dz = target[2] - start[2];
    open.push_back({std::sqrt(dx * dx + dz * dz), kCentre});
}

}  // namespace qv::render
