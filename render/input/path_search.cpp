#include "render/input/path_search.h"

namespace qv::render {

void PathSearch::start(const ::m3::V3& from, const ::m3::V3& goal, const ::m3::V3& third, float first,
                       float second) {
    const float a[3] = {from.x, from.y, from.z};
    const float b[3] = {goal.x, goal.y, goal.z};
    const float c[3] = {third.x, third.y, third.z};
    grid.reset(a, b, c, first, second);
}

}  // namespace qv::render
