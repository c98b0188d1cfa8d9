// The scene's CPU geometry: terrain triangles regrouped into 32-unit cells
// with bounds, batch ranges and bounds of the object stream, and the
// cancellation check between pieces of work.

#include "render/scene/scene_geometry.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "render/records/zone_records.h"
#include "testing/support/failure_text.h"

namespace qv::render {
namespace {

DetailVertex at(float x, float y, float z) {
    DetailVertex vertex;
    vertex.position[0] = x;
    vertex.position[1] = y;
    vertex.position[2] = z;
    vertex.firstUv[0] = x * 0.5f;  // something to tell vertices apart
    return vertex;
}

ObjectVertex objectAt(float x, float y, float z) {
    ObjectVertex vertex;
    vertex.position[0] = x;
    vertex.position[1] = y;
    vertex.position[2] = z;
    return vertex;
}

const std::function<void()> kNoCheck = [] {};

TEST(SceneGeometry, TerrainTrianglesGoToTheCellOfTheirFirstVertexInKeyOrder) {
    TerrainData terrain;
    terrain.detailVertices = {
        at(40, 1, 10), at(70, 2, 10), at(40, 3, 20),      // cell (1, 0): its first vertex decides
        at(-0.5f, 4, 5), at(1, 5, 5), at(1, 6, 6),       // cell (-1, 0): floor, not truncation
        at(33, 7, 1), at(34, 8, 1), at(35, -9, 2),       // cell (1, 0) again
        at(5, 0, 40), at(5, 0, 41)};                     // an incomplete triangle is dropped
    SceneUploadGeometry geometry;
    SceneGeometry::build(geometry, terrain, kNoCheck);

    ASSERT_EQ(geometry.cells.size(), 2u);
    ASSERT_EQ(geometry.vertices.size(), 9u);
    const TerrainCell& first = geometry.cells[0];
    EXPECT_EQ(first.firstVertex, 0u);
    EXPECT_EQ(first.vertexCount, 3u);
    EXPECT_EQ(geometry.vertices[0].position[0], -0.5f);
    const TerrainCell& second = geometry.cells[1];
    EXPECT_EQ(second.firstVertex, 3u);
    EXPECT_EQ(second.vertexCount, 6u);
    EXPECT_EQ(geometry.vertices[3].position[1], 1.0f);  // order within a cell is stream order
    EXPECT_EQ(geometry.vertices[6].position[1], 7.0f);
    const float min[3] = {33, -9, 1};
    const float max[3] = {70, 8, 20};
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(second.min[axis], min[axis]);
        EXPECT_EQ(second.max[axis], max[axis]);
    }
}

TEST(SceneGeometry, BatchRangesFollowTheStreamAndBillboardsWidenTheirBounds) {
    WorldObjects objects;
    ObjectBatch plain;
    plain.vertices = {objectAt(0, 0, 0), objectAt(1, 2, 3), objectAt(-1, 0, 1)};
    ObjectBatch empty;
    ObjectBatch board;
    ObjectVertex corner = objectAt(13, 10, 10);
    corner.billboard = 1.0f;
    corner.pivot[0] = corner.pivot[1] = corner.pivot[2] = 10.0f;  // 3 units away
    board.vertices = {corner, objectAt(10, 10, 10), objectAt(10, 11, 10)};
    objects.batches = {plain, empty, board};

    SceneUploadGeometry geometry;
    SceneGeometry::appendVertices(geometry, objects, kNoCheck);
    EXPECT_EQ(geometry.shapeFirst, (std::vector<std::int32_t>{0, 3, 3}));
    EXPECT_EQ(geometry.shapeCount, (std::vector<std::int32_t>{3, 0, 3}));
    ASSERT_EQ(geometry.shapeBounds.size(), 3u);
    EXPECT_EQ(geometry.shapeBounds[0].min[0], -1.0f);
    EXPECT_EQ(geometry.shapeBounds[0].max[2], 3.0f);
    EXPECT_EQ(geometry.shapeBounds[1].min[1], 1e30f);  // inverted: nothing to bound
    EXPECT_EQ(geometry.shapeBounds[1].max[1], -1e30f);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(geometry.shapeBounds[2].min[axis], 7.0f);
        EXPECT_EQ(geometry.shapeBounds[2].max[axis], 13.0f);
    }
    EXPECT_TRUE(geometry.cells.empty());  // an objects-only record
}

TEST(SceneGeometry, TheCheckRunsBetweenPiecesAndItsThrowAbortsTheBuild) {
    TerrainData terrain;
    for (int i = 0; i < 12'291; ++i) terrain.detailVertices.push_back(at(float(i % 300), 0, float(i / 300)));
    int checks = 0;
    SceneUploadGeometry counted;
    SceneGeometry::build(counted, terrain, [&] { ++checks; });
    // Twice in the triangle pass (vertex 0 and 12,288) and once per cell.
    EXPECT_EQ(checks, 2 + int(counted.cells.size()));

    SceneUploadGeometry aborted;
    const std::string cancelled = qv::testing::failureText([&] {
        SceneGeometry::build(aborted, terrain, [] { throw std::runtime_error("Zone preparation cancelled"); });
    });
    EXPECT_EQ(cancelled, "Zone preparation cancelled");
    EXPECT_TRUE(aborted.vertices.empty());

    WorldObjects objects;
    objects.batches.resize(2);
    SceneUploadGeometry noCheck;
    EXPECT_THROW(SceneGeometry::appendVertices(noCheck, objects, std::function<void()>{}), std::bad_function_call);
}

}  // namespace
}  // namespace qv::render
