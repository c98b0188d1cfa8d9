#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace qv::render {

// The 25 x 25 grid (row-major) that the walk search runs on, centred on the
// walker. A cell of cost 1e9 has not been reached.
struct PathGrid {
    static constexpr int kSide = 25;
    static constexpr int kCells = kSide * kSide;
    static constexpr int kCentre = 312;  // row 12, column 12
    static constexpr float kUnreached = 1.0e9f;

    struct Cell {
        float position[3] = {};
        float cost = kUnreached;
        std::int32_t parent = -1;
        std::int32_t closed = 0;
    };
    struct OpenEntry {
        float priority = 0.0f;
        std::int32_t cell = 0;
    };

    std::array<Cell, kCells> cells{};
    std::vector<OpenEntry> open;  // a binary heap, smallest priority first
    float start[3] = {};
    float target[3] = {};
    float third[3] = {};
    float a = 0.0f;
    float b = 0.0f;
    std::uint32_t steps = 0;
    std::int32_t cell = -1;

    // Starts a search: every cell unreached, the centre at the start position
    // with cost 0, and the centre on the open list with the horizontal
    // distance from start to target as its priority.
    void reset(const float* startPoint, const float* targetPoint, const float* thirdPoint, float first, float second);
};

}  // namespace qv::render
