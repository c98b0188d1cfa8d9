#include "render/formats/collision_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "testing/support/failure_text.h"

namespace m3 {
namespace {

using qv::testing::failureText;

using Triangle = std::array<V3, 3>;

std::vector<V3> cornersOf(std::initializer_list<Triangle> triangles) {
    std::vector<V3> corners;
    for (const Triangle& t : triangles) corners.insert(corners.end(), t.begin(), t.end());
    return corners;
}

// A flat triangle over the x/z rectangle [x0, x1] x [z0, z1] at height y.
Triangle flat(float x0, float z0, float x1, float z1, float y = 0) {
    return {V3{x0, y, z0}, V3{x0, y, z1}, V3{x1, y, z0}};
}

std::vector<std::int32_t> cellsHolding(const SpatialGrid& grid, std::int32_t triangle) {
    std::vector<std::int32_t> cells;
    for (std::size_t i = 0; i < grid.cells.size(); ++i) {
        for (std::int32_t t : grid.cells[i]) {
            if (t == triangle) cells.push_back(std::int32_t(i));
        }
    }
    return cells;
}

TEST(CollisionGrid, DimensionsFollowTheExtent) {
    const std::pair<float, std::int32_t> sizes[] = {{1024, 128}, {1020, 128}, {4096, 512}, {0.5f, 1}};
    for (const auto& [extent, dim] : sizes) {
        SpatialGrid grid;
        buildCollisionGrid(grid, {}, extent);
        EXPECT_EQ(grid.dim, dim) << extent;
        EXPECT_EQ(grid.cells.size(), std::size_t(dim * dim));
    }
    const std::pair<std::vector<V3>, float> refused[] = {
        {std::vector<V3>(4), 64},
        {{}, 0},
        {{}, -8},
        {{}, 4097},
        {{}, std::nanf("")},
        {{}, std::numeric_limits<float>::infinity()},
    };
    for (const auto& [corners, extent] : refused) {
        SpatialGrid grid;
        EXPECT_EQ(failureText([&] { buildCollisionGrid(grid, corners, extent); }), "Invalid collision dimensions")
            << corners.size() << " corners over " << extent;
    }
}

TEST(CollisionGrid, TrianglesWithTheirNormalsBoxesAndCells) {
    SpatialGrid grid;
    grid.next = &grid;  // a rebuild forgets it
    const std::vector<V3> corners = cornersOf({
        {V3{1, 1, 1}, V3{1, 1, 1}, V3{1, 1, 1}},          // no area: left out, takes no index
        {V3{6, 2, 1}, V3{6, 2, 6}, V3{26, 2, 1}},         // 20 x 5 from (6, 1)
        flat(-30, 9, -20, 10),                            // left of the grid
        flat(70, 70, 90, 80),                             // beyond 8 x dim
        {V3{0, 0, 0}, V3{0, 3, 0}, V3{4, 0, 0}},          // a wall standing on z = 0
    });
    buildCollisionGrid(grid, corners, 64);
    EXPECT_EQ(grid.next, nullptr);
    ASSERT_EQ(grid.triangles.size(), 4u);
    const CollisionTriangle& span = grid.triangles[0];
    EXPECT_EQ(span.a[0], 6.0f);
    EXPECT_EQ(span.c[0], 26.0f);
    // (b - a) x (c - a) = (0, 0, 5) x (20, 0, 0) points up.
    EXPECT_FLOAT_EQ(span.normal[1], 1.0f);
    EXPECT_EQ(span.boxMin[0], 6.0f);
    EXPECT_EQ(span.boxMax[2], 6.0f);
    EXPECT_EQ(cellsHolding(grid, 0), (std::vector<std::int32_t>{0, 8, 16, 24}));  // cx 0-3, cz 0
    EXPECT_EQ(cellsHolding(grid, 1), (std::vector<std::int32_t>{1}));           // column 0, row 1
    EXPECT_EQ(cellsHolding(grid, 2), (std::vector<std::int32_t>{63}));          // the last cell
    const CollisionTriangle& wall = grid.triangles[3];
    EXPECT_FLOAT_EQ(wall.normal[2], -1.0f);
    EXPECT_EQ(wall.normal[1], 0.0f);
}

TEST(CollisionGrid, RectangleLookupListsEachTriangleOnce) {
    SpatialGrid grid;
    EXPECT_TRUE(grid.trianglesIn(0, 0, 100, 100).empty());  // dim 0
    buildCollisionGrid(grid, cornersOf({flat(20, 1, 21, 2), flat(6, 1, 10, 2), flat(1, 1, 2, 2), flat(60, 60, 61, 61)}),
                       64);
    // Triangle 1 spans cells (0, 0) and (1, 0); triangle 0 lies in (2, 0).
    EXPECT_EQ(grid.trianglesIn(1, 1, 9, 1), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(grid.trianglesIn(0, 0, 23, 7), (std::vector<std::int32_t>{0, 1, 2}));
    // A point in cell (1, 0) finds triangle 1 although (15, 7) is not on it.
    EXPECT_EQ(grid.trianglesIn(15, 7, 15, 7), (std::vector<std::int32_t>{1}));
    // The point queries' copy of a cell: the same triangles, packed.
    const std::span<const qv::render::CellTriangle> packed = grid.cellTrianglesAt(15, 7);
    ASSERT_EQ(packed.size(), 1u);
    EXPECT_EQ(packed[0].index, 1);
    EXPECT_EQ(packed[0].ab[2], 1.0f);  // flat(6, 1, 10, 2): b - a = (0, 0, 1)
    EXPECT_EQ(grid.cellTrianglesAt(-3, 1e9f).size(), grid.trianglesIn(-3, 1e9f, -3, 1e9f).size());
    EXPECT_TRUE(SpatialGrid().cellTrianglesAt(1, 1).empty());
    // Outside the grid: the border cells.
    EXPECT_EQ(grid.trianglesIn(-50, -50, -40, -40), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(grid.trianglesIn(500, 500, 900, 900), (std::vector<std::int32_t>{3}));
    EXPECT_EQ(grid.trianglesIn(std::nanf(""), 1, std::nanf(""), 1), (std::vector<std::int32_t>{1, 2}));
    // The filling form reuses what it is given.
    std::vector<std::int32_t> out = {99, 98, 97};
    grid.trianglesIn(20, 1, 20, 1, out);
    EXPECT_EQ(out, (std::vector<std::int32_t>{0}));
}

TEST(CollisionGrid, CornersWhoseSquaresOverflowAreRefused) {
    const float huge[] = {1e20f, -1e20f, std::numeric_limits<float>::infinity(), std::nanf("")};
    for (float value : huge) {
        SpatialGrid grid;
        const std::vector<V3> corners = cornersOf({flat(0, 0, 4, 4), {V3{0, 0, 0}, V3{0, 0, 5}, V3{value, 0, 0}}});
        EXPECT_EQ(failureText([&] { buildCollisionGrid(grid, corners, 64); }), "Nonfinite collision triangle")
            << value;
        EXPECT_EQ(grid.triangles.size(), 1u);  // kept so far; the caller discards the grid
    }
    // Large but with finite squares: accepted, in the border cells.
    SpatialGrid grid;
    buildCollisionGrid(grid, cornersOf({{V3{0, 0, 0}, V3{0, 0, 5}, V3{1e18f, 0, 0}}}), 64);
    EXPECT_EQ(cellsHolding(grid, 0).back(), 56);
}

}  // namespace
}  // namespace m3
