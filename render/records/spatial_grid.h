#pragma once

// A zone's collision triangles and the grid the ground, walking and line of
// sight queries look them up in.

#include <cmath>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace qv::render {

// One collision triangle of a zone: corners, unit normal and world box.
struct CollisionTriangle {
    float a[3] = {};
    float b[3] = {};
    float c[3] = {};
    float normal[3] = {};
    float boxMin[3] = {};
    float boxMax[3] = {};
};

// A triangle as the point queries test it, kept with the cell it lies in so
// that a query reads one cell's triangles from one place: corner a, the edges
// to b and c, the determinant of their x/z projection and the normal.
struct CellTriangle {
    std::int32_t index = 0;
    float a[3] = {};
    float ab[3] = {};
    float ac[3] = {};
    float determinant = 0.0f;
    float normal[3] = {};

    static CellTriangle of(const CollisionTriangle& t, std::int32_t index) {
        CellTriangle packed;
        packed.index = index;
        for (int axis = 0; axis < 3; ++axis) {
            packed.a[axis] = t.a[axis];
            packed.ab[axis] = t.b[axis] - t.a[axis];
            packed.ac[axis] = t.c[axis] - t.a[axis];
            packed.normal[axis] = t.normal[axis];
        }
        packed.determinant = packed.ac[2] * packed.ab[0] - packed.ac[0] * packed.ab[2];
        return packed;
    }

    // True when (x, z) lies in the triangle's x/z projection, with a margin
    // of 1e-5 on its barycentric coordinates (none for a projection whose
    // determinant is below 1e-7); `height` is then the triangle's plane there.
    bool heightAt(float x, float z, float& height) const {
        if (!(std::fabs(determinant) >= 1e-7f)) return false;
        const float dx = x - a[0];
        const float dz = z - a[2];
        const float s = (ac[2] * dx - ac[0] * dz) / determinant;
        if (!(s >= -1e-5f)) return false;
        const float t = (ab[0] * dz - ab[2] * dx) / determinant;
        if (!(t >= -1e-5f) || !(s + t <= 1.00001f)) return false;
        height = a[1] + s * ab[1] + t * ac[1];
        return true;
    }
};

// A zone's collision triangles bucketed into square cells of 8 x 8 world
// units on the x/z plane; cell (cx, cz) is entry cx x dim + cz and lists the
// triangles whose box touches it. Built on one thread, then read without
// locks; queries never change it.
struct SpatialGrid {
    std::vector<CollisionTriangle> triangles;
    std::vector<std::vector<std::int32_t>> cells;
    std::int32_t dim = 0;
    // Another grid the ground queries consult as well; not owned.
    const SpatialGrid* next = nullptr;
    // The cells again for the point queries: cell k's triangles (ascending)
    // are cellTriangles[cellStarts[k] .. cellStarts[k + 1]).
    std::vector<std::uint32_t> cellStarts;
    std::vector<CellTriangle> cellTriangles;

    SpatialGrid() = default;
    SpatialGrid(const SpatialGrid&) = default;
    SpatialGrid& operator=(const SpatialGrid&) = default;
    // A move leaves the source an empty grid.
    SpatialGrid(SpatialGrid&& other) noexcept { *this = std::move(other); }
    SpatialGrid& operator=(SpatialGrid&& other) noexcept {
        if (this != &other) {
            triangles = std::exchange(other.triangles, {});
            cells = std::exchange(other.cells, {});
            dim = std::exchange(other.dim, 0);
            next = std::exchange(other.next, nullptr);
            cellStarts = std::exchange(other.cellStarts, {});
            cellTriangles = std::exchange(other.cellTriangles, {});
        }
        return *this;
    }

    // The triangles listed in the cells under the rectangle (x0 <= x1,
    // z0 <= z1; points outside the grid fall into its border cells), each
    // once, ascending; empty for an empty grid. A triangle is listed when one
    // of its cells is covered, wherever it lies in that cell.
    std::vector<std::int32_t> trianglesIn(float x0, float z0, float x1, float z1) const;
    // The same into `out`, reusing its storage: nothing is allocated once
    // `out` has grown to the largest answer.
    void trianglesIn(float x0, float z0, float x1, float z1, std::vector<std::int32_t>& out) const;
    // The triangles of the one cell under (x, z), ascending by index, packed
    // for the point queries. Empty for an empty grid.
    std::span<const CellTriangle> cellTrianglesAt(float x, float z) const;
};

}  // namespace qv::render
