// The step-wise scene upload on Mesa: terrain and object vertex pages of
// their fixed sizes holding exactly the built streams (read back from the
// buffers), the objects-only continuation over an uploaded terrain, the
// frame budget driver and the page checks.

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "render/records/zone_records.h"
#include "render/scene/scene_geometry.h"
#include "testing/gl/headless_gl.h"
#include "testing/support/failure_text.h"

namespace qv::render {
namespace {

struct SceneUpload : ::testing::Test {
    testing::HeadlessGl gl;
};

template <typename Vertex>
std::string bytesOf(const Vertex* first, std::size_t count) {
    return std::string(reinterpret_cast<const char*>(first), count * sizeof(Vertex));
}

// The uploaded stream: every page's buffer in page order.
std::string uploadedStream(const VertexPageSet& set) {
    std::string bytes;
    for (const VertexPage& page : set.pages) bytes += testing::readBuffer(page.buffer);
    return bytes;
}

TerrainData terrainOf(int vertices) {
    TerrainData terrain;
    for (int i = 0; i < vertices; ++i) {
        DetailVertex vertex;
        vertex.position[0] = float(i % 97);
        vertex.position[2] = float(i % 89);
        vertex.atlasUv[1] = float(i);
        terrain.detailVertices.push_back(vertex);
    }
    return terrain;
}

ObjectBatch batchOf(int vertices, int distant, float tag) {
    ObjectBatch batch;
    for (int i = 0; i < vertices + distant; ++i) {
        ObjectVertex vertex;
        vertex.position[0] = tag;
        vertex.uv[1] = float(i);
        (i < vertices ? batch.vertices : batch.lowDetailVertices).push_back(vertex);
    }
    return batch;
}

bool runToEnd(SceneGpu& scene) {
    for (int frame = 0; frame < 1000; ++frame) {
        if (scene.uploadWithinBudget()) return true;
    }
    return false;
}

TEST_F(SceneUpload, PagesOfTheirFixedSizesHoldTheBuiltStreams) {
    const TerrainData terrain = terrainOf(39'999);
    WorldObjects objects;
    objects.batches = {batchOf(50'001, 0, 1), batchOf(6, 9, 2), batchOf(0, 3, 3)};
    auto geometry = std::make_shared<SceneUploadGeometry>();
    SceneGeometry::build(*geometry, terrain, [] {});
    SceneGeometry::appendVertices(*geometry, objects, [] {});

    SceneGpu scene;
    scene.beginUpload(&terrain, &objects, geometry);
    ASSERT_TRUE(runToEnd(scene));
    EXPECT_EQ(scene.upload, nullptr);

    std::vector<std::int32_t> terrainSizes;
    for (const VertexPage& page : scene.terrainPages.pages) terrainSizes.push_back(page.vertexCount);
    EXPECT_EQ(terrainSizes, (std::vector<std::int32_t>{16'383, 16'383, 7'233}));
    EXPECT_EQ(uploadedStream(scene.terrainPages), bytesOf(geometry->vertices.data(), geometry->vertices.size()));

    // Near vertices of every batch in batch order, then the distant ones.
    std::string objectStream;
    for (const ObjectBatch& batch : objects.batches) objectStream += bytesOf(batch.vertices.data(), batch.vertices.size());
    for (const ObjectBatch& batch : objects.batches) {
        objectStream += bytesOf(batch.lowDetailVertices.data(), batch.lowDetailVertices.size());
    }
    std::vector<std::int32_t> objectSizes;
    for (const VertexPage& page : scene.objectPages.pages) objectSizes.push_back(page.vertexCount);
    EXPECT_EQ(objectSizes, (std::vector<std::int32_t>{20'163, 20'163, 9'681, 12}));
    EXPECT_EQ(uploadedStream(scene.objectPages), objectStream);
    ASSERT_EQ(scene.distantDraws.size(), 3u);
    EXPECT_EQ(scene.distantDraws[1].firstVertex, 50'007);
    EXPECT_EQ(scene.distantDraws[1].vertexCount, 9);
    EXPECT_EQ(scene.distantDraws[2].firstVertex, 50'016);
    EXPECT_EQ(scene.distantDraws[0].vertexCount, 0);

    const GLuint buffer = scene.terrainPages.pages[0].buffer;
    scene.resetUpload();
    EXPECT_FALSE(glIsBuffer(buffer));
    EXPECT_TRUE(scene.terrainPages.pages.empty());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(SceneUpload, TheObjectsFollowAnUploadedTerrainOnlyOnceItHasFinished) {
    const TerrainData terrain = terrainOf(300);
    WorldObjects objects;  // the engine's record: empty at the reveal, filled later
    auto reveal = std::make_shared<SceneUploadGeometry>();
    SceneGeometry::build(*reveal, terrain, [] {});
    SceneGpu scene;
    EXPECT_EQ(testing::failureText([&] { scene.continueWorldUpload(terrain, reveal); }), "Scene world upload state");
    scene.beginUpload(&terrain, &objects, reveal);
    EXPECT_EQ(testing::failureText([&] { scene.continueWorldUpload(terrain, reveal); }), "Scene world upload state");
    ASSERT_TRUE(runToEnd(scene));
    const std::string terrainStream = uploadedStream(scene.terrainPages);

    objects.batches = {batchOf(30, 0, 5)};
    auto rest = std::make_shared<SceneUploadGeometry>();
    SceneGeometry::appendVertices(*rest, objects, [] {});
    scene.bakedSun = 1;
    scene.continueWorldUpload(terrain, rest);
    EXPECT_EQ(scene.bakedSun, 0);
    EXPECT_TRUE(scene.shapeFirst.empty());  // copied once the objects are up
    ASSERT_TRUE(runToEnd(scene));
    EXPECT_EQ(uploadedStream(scene.terrainPages), terrainStream);
    EXPECT_EQ(uploadedStream(scene.objectPages), bytesOf(objects.batches[0].vertices.data(), 30));
    EXPECT_EQ(scene.shapeCount, (std::vector<std::int32_t>{30}));
    scene.release();
}

TEST_F(SceneUpload, TheBudgetDriverAndThePageChecks) {
    SceneGpu idle;
    EXPECT_TRUE(idle.uploadWithinBudget());  // nothing pending

    VertexPageSet set;
    std::vector<DetailVertex> vertices(16'386);
    std::vector<ObjectVertex> objectVertices(20'166);
    for (const auto& [name, append] : std::initializer_list<std::pair<const char*, std::function<void()>>>{
             {"none", [&] { set.appendTerrainPage(vertices.data(), 0); }},
             {"past the page", [&] { set.appendTerrainPage(vertices.data(), 16'386); }},
             {"not whole triangles", [&] { set.appendTerrainPage(vertices.data(), 4); }},
             {"past the object page", [&] { set.appendObjectPage(objectVertices.data(), 20'166); }}}) {
        EXPECT_EQ(testing::failureText(append), "Invalid scene upload page") << name;
    }
    EXPECT_TRUE(set.pages.empty());
    EXPECT_EQ(set.total, 0);
}

}  // namespace
}  // namespace qv::render
