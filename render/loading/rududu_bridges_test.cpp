#include "render/loading/rududu_bridges.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/gamedata/memory_loader.h"
#include "testing/gamedata/objects.h"
#include "testing/gamedata/textures.h"
#include "testing/support/failure_text.h"

namespace qv::render {
namespace {

constexpr const char* kFolder = "live/rududu-bridge/";

// A deck of two triangles: the corner at the mesh's origin sits on the part's pivot.
std::string deckMesh() {
    std::vector<testing::MeshVertexSpec> v(4);
    v[1].position = {2, 0, 0};
    v[2].position = {0, 0, 3};
    v[3].position = {2, 0, 3};
    for (auto& vertex : v) vertex.normal = {0, 0.6f, 0.8f};
    v[3].u = 1;
    v[3].v = 0.5f;
    return testing::writePmesh(testing::progressiveMesh(v, {0, 2, 1, 1, 2, 3}, 4).spec);
}

testing::OpdShapeSpec deckShape() {
    testing::OpdShapeSpec shape;
    shape.transform.translation = {100, 7, 50};
    shape.transform.rotation = {0, 0.70710677f, 0, 0.70710677f};
    testing::OpdPartSpec part;
    part.mesh = "object/deck.m3pmesh";
    part.pivot = {1, 0.5f, 0};
    part.textures = {"object/deck.dxt"};
    shape.parts = {part};
    return shape;
}

struct BridgeTest : ::testing::Test {
    BridgeTest() {
        files[std::string(kFolder) + "object/deck.m3pmesh"] = deckMesh();
        files[std::string(kFolder) + "object/deck.dxt"] = testing::smallTextureFile(4);
        bridge.shapes = {deckShape()};
    }

    std::string load() {
        files[std::string(kFolder) + "bridge.opd"] = testing::writeOpd(bridge);
        return testing::failureText([&] { bridges.load(testing::memoryLoader(files)); });
    }

    testing::DataFiles files;
    testing::OpdSpec bridge;
    RududuBridges bridges;
};

TEST_F(BridgeTest, TheDeckIsKeptInItsShapesSpaceAroundTheAnchor) {
    ASSERT_EQ(load(), "(no failure)");
    EXPECT_TRUE(bridges.loaded);
    EXPECT_EQ(bridges.objects.textures.size(), 1u);
    // The anchor is the part's pivot in the shape's own space.
    EXPECT_NEAR(bridges.anchor[0], 1.0f, 1e-5f);
    EXPECT_NEAR(bridges.anchor[1], 0.5f, 1e-5f);
    EXPECT_NEAR(bridges.anchor[2], 0.0f, 1e-5f);
    ASSERT_EQ(bridges.mesh.size(), 6u);
    bool originSeen = false;
    bool farCornerSeen = false;
    for (const MeshVertex& v : bridges.mesh) {
        // Unturned: the mesh as written, relative to its own origin.
        if (std::abs(v.position[0]) < 1e-5f && std::abs(v.position[1]) < 1e-5f && std::abs(v.position[2]) < 1e-5f) {
            originSeen = true;
        }
        if (std::abs(v.position[0] - 2) < 1e-5f && std::abs(v.position[2] - 3) < 1e-5f) {
            farCornerSeen = true;
            EXPECT_EQ(v.uv[0], 1.0f);
            EXPECT_EQ(v.uv[1], 0.5f);
        }
    }
    EXPECT_TRUE(originSeen);
    EXPECT_TRUE(farCornerSeen);
    // Normals stay as the world file has them: turned by the shape.
    EXPECT_NEAR(bridges.mesh[0].normal[0], 0.8f, 1e-5f);
    EXPECT_NEAR(bridges.mesh[0].normal[1], 0.6f, 1e-5f);
    EXPECT_NEAR(bridges.mesh[0].normal[2], 0.0f, 1e-5f);
}

TEST_F(BridgeTest, LayoutsOtherThanOneShapePartAndBatchAreRefused) {
    testing::OpdShapeSpec empty;
    bridge.shapes = {deckShape(), empty};
    EXPECT_EQ(load(), "Unexpected JR bridge shape layout");
    EXPECT_FALSE(bridges.loaded);
    testing::OpdShapeSpec twoParts = deckShape();
    twoParts.parts.push_back(twoParts.parts[0]);
    bridge.shapes = {twoParts};
    EXPECT_EQ(load(), "Unexpected JR bridge shape layout");
    bridge.shapes = {};
    EXPECT_EQ(load(), "Unexpected JR bridge shape layout");

    // Every file comes from the bridge's folder, and none may be missing.
    bridge.shapes = {deckShape()};
    files.erase(std::string(kFolder) + "object/deck.dxt");
    EXPECT_EQ(load(), std::string("Asset unavailable: ") + kFolder + "object/deck.dxt");
    files["object/deck.dxt"] = testing::smallTextureFile(4);
    EXPECT_EQ(load(), std::string("Asset unavailable: ") + kFolder + "object/deck.dxt");
    EXPECT_FALSE(bridges.loaded);
}

}  // namespace
}  // namespace qv::render
