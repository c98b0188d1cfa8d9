#pragma once

namespace m3 {

// Three floats (x, y, z): a point or a direction in world units, y up.
struct V3 {
    float x = 0;
    float y = 0;
    float z = 0;
};

}  // namespace m3
