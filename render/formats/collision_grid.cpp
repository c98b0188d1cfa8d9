#include "render/formats/collision_grid.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace m3 {
namespace {

constexpr float kCellsPerUnit = 0.125f;
constexpr float kMaxExtent = 4096.0f;
constexpr float kMinAreaSquared = 1e-12f;
constexpr float kMinNormalLength = 1e-8f;

// The cell of a coordinate, clamped to the grid; the clamp happens in float so
// that a far coordinate never overflows the conversion, and NaN counts as 0.
std::int32_t cellOf(float v, std::int32_t dim) {
    const float cell = std::floor(v * kCellsPerUnit);
    if (!(cell > 0.0f)) return 0;
    if (cell >= float(dim - 1)) return dim - 1;
    return std::int32_t(cell);
}

// Minimum and maximum that keep a NaN, so the finiteness test sees it.
float lowest(float a, float b, float c) {
    if (std::isnan(a) || std::isnan(b) || std::isnan(c)) return a + b + c;
    return std::min({a, b, c});
}
float highest(float a, float b, float c) {
    if (std::isnan(a) || std::isnan(b) || std::isnan(c)) return a + b + c;
    return std::max({a, b, c});
}

// The triangle through a, b, c, or nothing when it has no area.
bool makeTriangle(const V3& a, const V3& b, const V3& c, CollisionTriangle& out) {
    const float e1[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
    const float e2[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
    float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    const float squared = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    if (squared < kMinAreaSquared) return false;
    const float length = std::sqrt(squared);
    if (length <= kMinNormalLength) {
        n[0] = 0.0f;
        n[1] = 1.0f;
        n[2] = 0.0f;
    } else {
        for (float& value : n) value /= length;
    }
    const V3* corners[3] = {&a, &b, &c};
    float* destinations[3] = {out.a, out.b, out.c};
    for (int i = 0; i < 3; ++i) {
        destinations[i][0] = corners[i]->x;
        destinations[i][1] = corners[i]->y;
        destinations[i][2] = corners[i]->z;
    }
    for (int axis = 0; axis < 3; ++axis) {
        out.normal[axis] = n[axis];
        out.boxMin[axis] = lowest(out.a[axis], out.b[axis], out.c[axis]);
        out.boxMax[axis] = highest(out.a[axis], out.b[axis], out.c[axis]);
    }
    // Summed in single precision on purpose: a corner far enough out that its
    // square overflows a float is as unusable as an infinite one.
    float sum = 0.0f;
    for (int axis = 0; axis < 3; ++axis) sum += out.boxMin[axis] * out.boxMin[axis] + out.boxMax[axis] * out.boxMax[axis];
    if (!std::isfinite(sum)) throw std::runtime_error("Nonfinite collision triangle");
    return true;
}

// The point queries' copy of the cells, each cell's triangles side by side.
void packCells(SpatialGrid& grid) {
    std::size_t entries = 0;
    for (const std::vector<std::int32_t>& cell : grid.cells) entries += cell.size();
    grid.cellStarts.clear();
    grid.cellTriangles.clear();
    grid.cellStarts.reserve(grid.cells.size() + 1);
    grid.cellTriangles.reserve(entries);
    for (const std::vector<std::int32_t>& cell : grid.cells) {
        grid.cellStarts.push_back(std::uint32_t(grid.cellTriangles.size()));
        for (std::int32_t index : cell) {
            grid.cellTriangles.push_back(qv::render::CellTriangle::of(grid.triangles[std::size_t(index)], index));
        }
    }
    grid.cellStarts.push_back(std::uint32_t(grid.cellTriangles.size()));
}

}  // namespace

void buildCollisionGrid(SpatialGrid& grid, const std::vector<V3>& corners, float extent) {
    if (corners.size() % 3 != 0 || !(extent > 0.0f) || extent > kMaxExtent) {
        throw std::runtime_error("Invalid collision dimensions");
    }
    grid.triangles.clear();
    grid.cells.clear();
    grid.cellStarts.clear();
    grid.cellTriangles.clear();
    grid.next = nullptr;
    grid.dim = std::int32_t(std::ceil(extent * kCellsPerUnit));
    grid.cells.resize(std::size_t(grid.dim) * std::size_t(grid.dim));
    grid.triangles.reserve(corners.size() / 3);
    CollisionTriangle triangle;
    for (std::size_t i = 0; i < corners.size(); i += 3) {
        if (!makeTriangle(corners[i], corners[i + 1], corners[i + 2], triangle)) continue;
        const auto index = std::int32_t(grid.triangles.size());
        grid.triangles.push_back(triangle);
        const std::int32_t x1 = cellOf(triangle.boxMax[0], grid.dim);
        const std::int32_t z0 = cellOf(triangle.boxMin[2], grid.dim);
        const std::int32_t z1 = cellOf(triangle.boxMax[2], grid.dim);
        for (std::int32_t cx = cellOf(triangle.boxMin[0], grid.dim); cx <= x1; ++cx) {
            for (std::int32_t cz = z0; cz <= z1; ++cz) grid.cells[std::size_t(cx * grid.dim + cz)].push_back(index);
        }
    }
    packCells(grid);
}

}  // namespace m3

namespace qv::render {

void SpatialGrid::trianglesIn(float x0, float z0, float x1, float z1, std::vector<std::int32_t>& out) const {
    out.clear();
    if (dim <= 0) return;
    const std::int32_t cx0 = m3::cellOf(x0, dim);
    const std::int32_t cx1 = m3::cellOf(x1, dim);
    const std::int32_t cz0 = m3::cellOf(z0, dim);
    const std::int32_t cz1 = m3::cellOf(z1, dim);
    for (std::int32_t cx = cx0; cx <= cx1; ++cx) {
        for (std::int32_t cz = cz0; cz <= cz1; ++cz) {
            const std::vector<std::int32_t>& cell = cells[std::size_t(cx * dim + cz)];
            out.insert(out.end(), cell.begin(), cell.end());
        }
    }
    // A single cell lists its triangles once and in ascending order already.
    if (cx0 != cx1 || cz0 != cz1) {
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }
}

std::span<const CellTriangle> SpatialGrid::cellTrianglesAt(float x, float z) const {
    if (dim <= 0 || cellStarts.empty()) return {};
    const std::size_t cell = std::size_t(m3::cellOf(x, dim) * dim + m3::cellOf(z, dim));
    return {cellTriangles.data() + cellStarts[cell], cellTriangles.data() + cellStarts[cell + 1]};
}

std::vector<std::int32_t> SpatialGrid::trianglesIn(float x0, float z0, float x1, float z1) const {
    std::vector<std::int32_t> out;
    trianglesIn(x0, z0, x1, z1, out);
    return out;
}

}  // namespace qv::render
