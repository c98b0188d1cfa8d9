#pragma once

// The walking code's path search and the walker it moves, in the least form
// the actor motion helpers restart: the 25 x 25 search grid, the goal, and
// the path the search found with its cursor.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/records/path_grid.h"
#include "render/records/vector3.h"

namespace qv::render {

struct PathSearch {
    PathGrid grid;

    // Resets the grid (every cell unreached) around `from`, keeps the goal,
    // the third point and the two values, and opens the start cell.
    void start(const ::m3::V3& from, const ::m3::V3& goal, const ::m3::V3& third, float first, float second);
};

// Where a walk is heading.
struct WalkGoal {
    ::m3::V3 point;
    std::int32_t target = -1;  // the actor or object walked to, -1 none
};

// An object the own player walks up to, and how near it must come.
struct ObjectApproach {
    ::m3::V3 position;
    float distances[2] = {};
};

struct Walker {
    ::m3::V3 position;
    WalkGoal goal;
    WalkGoal lastGoal;
    float arrival = 0.0f;
    ObjectApproach request;
    bool searching = false;
    std::vector<::m3::V3> path;
    std::size_t cursor = 0;
    PathSearch search;
};

}  // namespace qv::render
