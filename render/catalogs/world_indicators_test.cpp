#include "render/catalogs/world_indicators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "testing/gamedata/memory_loader.h"
#include "testing/gamedata/objects.h"
#include "testing/gamedata/scene_catalog_files.h"
#include "testing/gamedata/textures.h"
#include "testing/support/failure_text.h"
#include "testing/support/seeds.h"
#include "testing/support/turkish_locale.h"

namespace qv::render {
namespace {

using testing::failureText;
using testing::MonumentLine;

constexpr float kGround = 5.0f;
constexpr float kEdge = 256.0f;  // (65 - 1) x 4

TerrainData flatTerrain() {
    TerrainData terrain;
    terrain.size = 65;
    terrain.heights.assign(65 * 65, kGround);
    return terrain;
}

Matrix4 translation(float x, float y, float z) {
    Matrix4 m = kIdentity4;
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

// Six platforms on shapes 2 to 7 of a zone object file with eight shapes.
std::vector<MonumentLine> ownPlatforms() {
    std::vector<MonumentLine> lines;
    for (int i = 0; i < 6; ++i) {
        MonumentLine line;
        line.zone = 21;
        line.nation = 1 + i / 3;
        line.rank = 1 + i % 3;
        line.x = 100.0f + 10.0f * float(i);
        line.z = 50.0f + float(i);
        line.yaw = 30.0f * float(i);
        line.figureHeight = 8.0f;
        line.scale = 1.0f;
        line.shape = 2 + i;
        line.y = 3.0f + float(i);
        lines.push_back(line);
    }
    return lines;
}

WorldObjects zoneShapes() {
    WorldObjects objects;
    objects.shapeMatrices.assign(8, kIdentity4);
    for (const MonumentLine& line : ownPlatforms()) {
        objects.shapeMatrices[std::size_t(line.shape)] = translation(line.x, line.y, line.z);
    }
    return objects;
}

MonumentLine modelLine(int nation, int rank, float x, float z, float yaw) {
    MonumentLine line;
    line.zone = 21;
    line.nation = nation;
    line.rank = rank;
    line.x = x;
    line.z = z;
    line.yaw = yaw;
    line.figureHeight = 4.0f;
    line.scale = 2.0f;
    return line;
}

// A unit quad facing +x.
std::string plinthMesh() {
    std::vector<testing::MeshVertexSpec> v(4);
    v[1].position = {1, 0, 0};
    v[2].position = {0, 0, 1};
    v[3].position = {1, 0, 1};
    for (auto& vertex : v) vertex.normal = {1, 0, 0};
    return testing::writePmesh(testing::progressiveMesh(v, {0, 2, 1, 1, 2, 3}, 4).spec);
}

// A monument model: one shape with two parts on the quad, one with a
// texture and one without, and one collision triangle.
std::string monumentModel(bool animated = false) {
    testing::OpdSpec spec;
    spec.header.corners = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    testing::OpdShapeSpec shape;
    testing::OpdPartSpec textured;
    textured.mesh = "object/plinth.m3pmesh";
    textured.pivot = {1, 0, 0};
    textured.textures = {"object/plinth.dxt"};
    testing::OpdPartSpec bare = textured;
    bare.textures.clear();
    bare.material[0] = 0.5f;  // another material: its own batch
    shape.parts = {textured, bare};
    if (animated) shape.transform.rotationKeys.keys = {{0, 0, 0, 1}, {0, 1, 0, 0}};
    spec.shapes = {shape};
    return testing::writeOpd(spec);
}

class WorldIndicatorsTest : public ::testing::Test {
protected:
    WorldIndicatorsTest() {
        counted.files["object/plinth.m3pmesh"] = plinthMesh();
        counted.files["object/plinth.dxt"] = testing::smallTextureFile(3);
        for (const char* nation : {"ka", "el"}) {
            for (int rank = 1; rank <= 3; ++rank) {
                counted.files[std::string("live/world-indicators/models/moraranker_") + nation + "_a" +
                              std::to_string(rank) + ".opd"] = monumentModel();
            }
        }
    }

    std::string load(const std::string& layout, std::int32_t zone = 21) {
        counted.files["live/world-indicators/layout.txt"] = layout;
        return failureText([&] { loadWorldIndicators(indicators, counted.loader(), objects, terrain, zone); });
    }

    testing::CountedFiles counted;
    TerrainData terrain = flatTerrain();
    WorldObjects objects = zoneShapes();
    WorldIndicators indicators;
};

TEST_F(WorldIndicatorsTest, OnlyZone21ReadsTheLayout) {
    indicators.entries.resize(2);
    indicators.figures.resize(1);
    indicators.figureModels = std::make_shared<int>(1);
    EXPECT_EQ(load("not a layout", 22), "(no failure)");
    EXPECT_TRUE(indicators.entries.empty());
    EXPECT_TRUE(indicators.figures.empty());
    EXPECT_FALSE(indicators.figureModels);
    EXPECT_FALSE(indicators.active);
    EXPECT_EQ(counted.reads.count("live/world-indicators/layout.txt"), 0u);
    EXPECT_EQ(load("not a layout", 21), "Invalid monument layout");
    EXPECT_TRUE(indicators.active);
}

TEST_F(WorldIndicatorsTest, OwnObjectPlatformsAreCheckedAgainstTheirShapes) {
    testing::TurkishLocale turkish;
    const WorldObjects before = objects;
    // Lines of other zones are checked but not used.
    std::vector<MonumentLine> lines = ownPlatforms();
    MonumentLine other = lines[0];
    other.zone = 71;
    lines.insert(lines.begin() + 2, other);
    const std::string layout = testing::writeMonumentLayout(lines, true);
    testing::writeSeed("text_catalogs", "monuments-own", "\x07" + layout);
    ASSERT_EQ(load(layout), "(no failure)");
    ASSERT_EQ(indicators.entries.size(), 6u);
    const MonumentEntry& third = indicators.entries[2];
    EXPECT_EQ(third.zone, 21);
    EXPECT_EQ(third.nation, 1);
    EXPECT_EQ(third.rank, 3);
    EXPECT_EQ(third.shape, 4);
    EXPECT_FLOAT_EQ(third.scale, 1.65f);
    EXPECT_FLOAT_EQ(third.figureHeight, 8.0f - 5.0f);
    EXPECT_FLOAT_EQ(third.yaw, 60.0f);
    EXPECT_EQ(third.position, (std::array<float, 3>{120.0f, 5.0f, 52.0f}));
    EXPECT_EQ(objects.batches.size(), before.batches.size());
    EXPECT_EQ(objects.shapeCount, before.shapeCount);
    EXPECT_EQ(counted.reads.size(), 1u);  // the layout alone
}

TEST_F(WorldIndicatorsTest, ModelMonumentsJoinTheWorldTurnedAndPlaced) {
    objects.textures.resize(2);
    objects.shapeCount = 8;
    const std::string layout = testing::writeMonumentLayout(
        {modelLine(1, 1, 10.0f, 20.0f, 90.0f), modelLine(2, 3, kEdge, 0.0f, 0.0f)}, false);
    testing::writeSeed("text_catalogs", "monuments-model", "\x07" + layout);
    ASSERT_EQ(load(layout), "(no failure)");
    ASSERT_EQ(indicators.entries.size(), 2u);
    const MonumentEntry& first = indicators.entries[0];
    EXPECT_EQ(first.shape, -1);
    EXPECT_EQ(first.scale, 2.0f);  // as read
    EXPECT_EQ(first.figureHeight, 4.0f);
    EXPECT_EQ(first.position, (std::array<float, 3>{10.0f, kGround, 20.0f}));
    EXPECT_EQ(counted.reads["live/world-indicators/models/moraranker_ka_a1.opd"], 1);
    EXPECT_EQ(counted.reads["live/world-indicators/models/moraranker_el_a3.opd"], 1);

    // Two monuments of two batches each, the textures after the zone's two.
    EXPECT_EQ(objects.shapeCount, 10);
    EXPECT_EQ(objects.partCount, 4);
    EXPECT_EQ(objects.triangleCount, 8);
    ASSERT_EQ(objects.textures.size(), 4u);
    ASSERT_EQ(objects.batches.size(), 4u);
    std::vector<std::vector<std::int32_t>> ids;
    for (const ObjectBatch& batch : objects.batches) ids.push_back(batch.textureIds);
    // The untextured part stays untextured rather than taking a zone texture.
    const std::vector<std::vector<std::int32_t>> textured = {{2}, {-1}, {3}, {-1}};
    const std::vector<std::vector<std::int32_t>> untexturedFirst = {{-1}, {2}, {-1}, {3}};
    EXPECT_TRUE(ids == textured || ids == untexturedFirst);

    // A quarter turn about y takes +x to -z; the scale is not applied.
    const ObjectVertex& corner = objects.batches[0].vertices.at(0);
    const auto near = [](const float* got, std::array<float, 3> want) {
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << i;
    };
    // The part's pivot (1, 0, 0) and the vertex at the pivot plus (0, 0, 0).
    near(corner.pivot, {10.0f, kGround, 19.0f});
    near(corner.normal, {0.0f, 0.0f, -1.0f});
    ASSERT_EQ(objects.collisionVertices.size(), 6u);
    near(&objects.collisionVertices[0].x, {10.0f, kGround, 19.0f});
    near(&objects.collisionVertices[2].x, {11.0f, kGround, 20.0f});
    near(&objects.collisionVertices[3].x, {kEdge + 1.0f, kGround, 0.0f});  // no turn
}

TEST_F(WorldIndicatorsTest, AnAnimatedModelIsRefused) {
    counted.files["live/world-indicators/models/moraranker_el_a2.opd"] = monumentModel(true);
    EXPECT_EQ(load(testing::writeMonumentLayout({modelLine(2, 2, 1, 1, 0)}, false)),
              "Unexpected animated monument transform");
    EXPECT_EQ(load(testing::writeMonumentLayout({modelLine(1, 2, 1, 1, 0)}, false) + "21 2 2 1 1 0 1 1\n"),
              "Unexpected animated monument transform");
    counted.files.erase("live/world-indicators/models/moraranker_ka_a1.opd");
    EXPECT_EQ(load(testing::writeMonumentLayout({modelLine(1, 1, 1, 1, 0)}, false)),
              "Asset unavailable: live/world-indicators/models/moraranker_ka_a1.opd");
}

struct LayoutCase {
    const char* name;
    bool ownObjects;
    std::function<void(std::vector<MonumentLine>&)> edit;
    std::string extraLine;
    const char* failure;
};

class MonumentLayoutRules : public WorldIndicatorsTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(MonumentLayoutRules, RefuseWithTheirText) {
    const LayoutCase& c = GetParam();
    std::vector<MonumentLine> lines = c.ownObjects ? ownPlatforms() : std::vector<MonumentLine>{modelLine(1, 1, 5, 5, 0)};
    if (c.edit) c.edit(lines);
    const std::string layout = testing::writeMonumentLayout(lines, c.ownObjects) + c.extraLine;
    testing::writeSeed("text_catalogs", std::string("monuments-") + c.name, "\x07" + layout);
    EXPECT_EQ(load(layout), c.failure);
}

const auto kOwn = [](int index, std::function<void(MonumentLine&)> edit) {
    return [index, edit](std::vector<MonumentLine>& lines) { edit(lines[std::size_t(index)]); };
};

INSTANTIATE_TEST_SUITE_P(
    Layouts, MonumentLayoutRules,
    ::testing::Values(
        LayoutCase{"UnusedLineWithNation3", false, {}, "71 3 1 0 0 0 1 1\n", "Invalid monument layout"},
        LayoutCase{"MissingScale", false, {}, "21 1 2 0 0 0 1\n", "Invalid monument layout"},
        LayoutCase{"Rank4", false, {}, "22 1 4 0 0 0 1 1\n", "Invalid monument layout"},
        LayoutCase{"ScaleBelowHalf", false, {}, "22 1 2 0 0 0 1 0.49\n", "Invalid monument layout"},
        LayoutCase{"ScaleAbove3", false, {}, "22 1 2 0 0 0 1 3.01\n", "Invalid monument layout"},
        LayoutCase{"ScaleBounds", false, {}, "21 1 2 0 0 0 1 0.5\n21 1 3 0 0 0 1 3\n", "(no failure)"},
        LayoutCase{"AtTheEdge", false, {}, "21 2 1 256 256 0 1 1\n", "(no failure)"},
        LayoutCase{"PastTheEdge", false, {}, "21 2 1 256.01 0 0 1 1\n", "Monument outside map"},
        LayoutCase{"BelowZero", false, {}, "21 2 1 0 -0.01 0 1 1\n", "Monument outside map"},
        LayoutCase{"OtherZonesAreNotPlaced", false, {}, "22 2 1 9999 0 0 1 1\n", "(no failure)"},
        LayoutCase{"SlotTwice", false, {}, "21 1 1 7 7 0 1 1\n", "Duplicate monument slot"},
        LayoutCase{"ModelFormHasNoCount", false, {}, "", "(no failure)"},
        LayoutCase{"FivePlatforms", true, [](auto& lines) { lines.pop_back(); }, "", "Incomplete own rank platform layout"},
        LayoutCase{"SevenPlatforms", true, {}, "21 2 3 1 1 0 1 1 1 0 0\n", "Duplicate monument slot"},
        LayoutCase{"ShapePastTheFile", true, kOwn(5, [](MonumentLine& l) { l.shape = 8; }), "",
                   "Own rank source placement metadata"},
        LayoutCase{"NegativeShape", true, kOwn(0, [](MonumentLine& l) { l.shape = -1; }), "",
                   "Own rank source placement metadata"},
        LayoutCase{"ShapeMoved", true, kOwn(1, [](MonumentLine& l) { l.z += 0.001f; }), "",
                   "Own rank layout does not match loaded OPD"},
        LayoutCase{"HeightMoved", true, kOwn(1, [](MonumentLine& l) { l.y -= 0.001f; }), "",
                   "Own rank layout does not match loaded OPD"},
        LayoutCase{"OtherShape", true, kOwn(1, [](MonumentLine& l) { l.shape = 2; }), "",
                   "Own rank layout does not match loaded OPD"}),
    [](const ::testing::TestParamInfo<LayoutCase>& row) { return std::string(row.param.name); });

TEST_F(WorldIndicatorsTest, OwnObjectExtraFieldsMustRead) {
    std::string layout = testing::writeMonumentLayout(ownPlatforms(), true);
    layout.replace(layout.rfind('\n', layout.size() - 2) + 1, std::string::npos, "21 2 3 150 55 150 8 1 7 x 0\n");
    EXPECT_EQ(load(layout), "Own rank source placement metadata");
    layout.replace(layout.rfind('\n', layout.size() - 2) + 1, std::string::npos, "21 2 3 150 55 150 8 1 7 8\n");
    EXPECT_EQ(load(layout), "Own rank source placement metadata");
}

}  // namespace
}  // namespace qv::render
