#include "render/formats/water.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "testing/gamedata/memory_loader.h"
#include "testing/gamedata/terrain_files.h"
#include "testing/gamedata/textures.h"
#include "testing/gamedata/zone_files.h"
#include "testing/support/failure_text.h"
#include "testing/support/seeds.h"

namespace m3 {
namespace {

using qv::testing::failureText;
using qv::testing::PondSpec;
using qv::testing::RiverSpec;
using qv::testing::WaterSectionSpec;

constexpr const char* kGtd = "zones/vezezoz.gtd";
constexpr const char* kGtdWater = "zones/vezezoz.gtd water";
// The detail data a water section follows in the terrain file.
const std::string kBeforeWater(37, 'd');

TerrainData terrainAt(const std::function<float(int ix, int iz)>& height, int side = 9) {
    TerrainData terrain;
    terrain.size = side;
    for (int ix = 0; ix < side; ++ix) {
        for (int iz = 0; iz < side; ++iz) terrain.heights.push_back(height(ix, iz));
    }
    terrain.detailTailOffset = kBeforeWater.size();
    return terrain;
}

RiverSpec river(int rows, const std::string& texture = "water.dxt") {
    RiverSpec r;
    r.vertices = qv::testing::waterGrid(rows, 4, {4, 3, 4}, 2);
    r.texture = texture;
    return r;
}

PondSpec pond(int rows, int width, const std::string& texture = "pond.dxt") {
    PondSpec p;
    p.vertices = qv::testing::waterGrid(rows, width, {8, 2.5f, 8}, 1);
    p.width = width;
    p.texture = texture;
    return p;
}

class WaterTest : public ::testing::Test {
protected:
    WaterTest() {
        for (const char* name : {"water.dxt", "pond.dxt", "lava_01.dxt", "cave_fire01.dxt", "lava_02.dxt",
                                 "z_nomaldark512_k07.dxt"}) {
            files[std::string("misc/river/") + name] = qv::testing::smallTextureFile(std::uint32_t(files.size() + 1));
        }
    }

    void setWater(const WaterSectionSpec& spec, const std::string& path = kGtd) {
        files[path] = kBeforeWater + qv::testing::writeWaterSection(spec);
    }

    // "" when the zone's water loads, else the failure's text.
    std::string loadWater(const WaterSectionSpec& spec, const std::string& zone = "vezezoz") {
        setWater(spec);
        environment = ZoneEnvironment{};
        TextureTable textures(environment.textures, loader);
        EnvironmentLoad load{environment, textures, loader, terrain};
        const std::string failure = failureText([&] { loadZoneWater(load, zone); });
        return failure == "(no failure)" ? "" : failure;
    }

    qv::testing::CountedFiles counted;
    std::map<std::string, std::string>& files = counted.files;
    std::map<std::string, int>& reads = counted.reads;
    AssetLoader loader = counted.loader();
    TerrainData terrain = terrainAt([](int, int) { return 1.0f; });
    ZoneEnvironment environment;
};

TEST_F(WaterTest, RiverGridsOfFourColumns) {
    WaterSectionSpec spec;
    spec.rivers = {river(2)};
    spec.riverExtras = 2;
    spec.rivers[0].extras = {"ripples", std::string(80, '\x07')};
    ASSERT_EQ(loadWater(spec), "");
    EXPECT_EQ(environment.rivers, 1);
    ASSERT_EQ(environment.water.size(), 1u);
    const BlendBatch& batch = environment.water[0];
    ASSERT_EQ(batch.vertices.size(), 18u);  // three cells
    EXPECT_TRUE(batch.waterMesh);
    EXPECT_TRUE(batch.litWater);
    EXPECT_EQ(batch.srcBlend, 5);
    EXPECT_EQ(batch.texture, 0);
    EXPECT_EQ(batch.extraKind, 2);
    EXPECT_EQ(batch.extraName, "ripples");
    EXPECT_EQ(batch.extra[79], 7);
    // (r+1, c), (r, c), (r, c+1), ...: grid vertex (1, 0) first.
    const WaterVertex& first = batch.vertices[0];
    EXPECT_EQ(first.x, 6.0f);
    EXPECT_EQ(first.z, 4.0f);
    EXPECT_EQ(first.depth, 2.0f);  // 3 over a terrain at 1
    EXPECT_EQ(first.r, 16.0f / 255.0f);
    EXPECT_EQ(first.a, 128.0f / 255.0f);
    EXPECT_EQ(first.v, 1.0f);
    EXPECT_EQ(batch.vertices[2].z, 6.0f);  // (0, 1)
    EXPECT_EQ(batch.vertices[5].x, 6.0f);  // (1, 1)
    EXPECT_EQ(batch.vertices[5].z, 6.0f);
    qv::testing::writeSeed("asset_water_fx", "river-a",
                           qv::testing::sectionedSeed(0, {qv::testing::writeWaterSection(spec),
                                                          files["misc/river/water.dxt"]}));
}

TEST_F(WaterTest, GridCountsAreChecked) {
    struct Case {
        const char* name;
        std::function<void(WaterSectionSpec&)> build;
        std::string failure;
        std::size_t batches;
        std::size_t vertices;  // of the first batch
    };
    const std::string water = kGtdWater;
    const Case cases[] = {
        {"4 vertices, no indices: a batch without vertices", [](auto& s) { s.rivers = {river(1)}; }, "", 1, 0},
        {"no vertices, no indices: nothing", [](auto& s) { s.rivers = {river(0)}; }, "", 0, 0},
        {"no vertices with indices", [](auto& s) { s.rivers = {river(0)}, s.rivers[0].indexCount = 6; },
         "River grid index count", 0, 0},
        {"8 vertices with 17 indices", [](auto& s) { s.rivers = {river(2)}, s.rivers[0].indexCount = 17; },
         "River grid index count", 0, 0},
        {"6 vertices with none", [](auto& s) {
             s.rivers = {river(1)};
             s.rivers[0].vertices.resize(6);
             s.rivers[0].indexCount = 0;
         }, "Invalid water grid", 0, 0},
        {"a pond of 12 in rows of 3", [](auto& s) { s.ponds = {pond(4, 3)}; }, "", 1, 36},
        {"a pond with 11 triangles", [](auto& s) { s.ponds = {pond(4, 3)}, s.ponds[0].triangleCount = 11; },
         "Pond grid triangle count", 0, 0},
        {"a pond of width 0", [](auto& s) { s.ponds = {pond(4, 3)}, s.ponds[0].width = 0; },
         "Pond grid triangle count", 0, 0},
        {"a pond width that does not divide", [](auto& s) {
             s.ponds = {pond(4, 3)};
             s.ponds[0].width = 5;
             s.ponds[0].triangleCount = 8;
         }, "Invalid water grid", 0, 0},
        {"a pond of width 1", [](auto& s) { s.ponds = {pond(4, 1)}; }, "Invalid water grid", 0, 0},
        {"lights", [](auto& s) { s.lights = 1; }, "Unexpected embedded GTD lights", 0, 0},
        {"101 rivers", [](auto& s) { s.riverCount = 101; }, water + ": invalid terrain count at 54", 0, 0},
        {"masked counts", [](auto& s) { s.ponds = {pond(2, 2)}, s.maskedCounts = true; }, "", 1, 6},
        {"a byte after the ponds", [](auto& s) { s.tail = "x"; }, water + ": unexpected trailing bytes", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WaterSectionSpec spec;
        c.build(spec);
        EXPECT_EQ(loadWater(spec), c.failure);
        if (!c.failure.empty()) {
            EXPECT_TRUE(environment.water.empty());  // both layouts failed: nothing stays
            EXPECT_TRUE(environment.textures.empty());
            continue;
        }
        ASSERT_EQ(environment.water.size(), c.batches);
        if (c.batches > 0) {
            EXPECT_EQ(environment.water[0].vertices.size(), c.vertices);
        }
    }
}

TEST_F(WaterTest, LayoutBAfterAFailedLayoutA) {
    WaterSectionSpec spec;
    spec.layoutA = false;
    spec.rivers = {river(3, "lava_01.dxt"), river(2, "LAVA_01.dxt")};
    spec.ponds = {pond(3, 3, "lava_02.dxt"), pond(2, 2, std::string("cave_fire01.dxt\0junk", 20))};
    ASSERT_EQ(loadWater(spec), "");
    EXPECT_EQ(environment.rivers, 2);
    EXPECT_EQ(environment.ponds, 2);
    ASSERT_EQ(environment.water.size(), 4u);
    EXPECT_EQ(environment.water[0].vertices.size(), 36u);
    EXPECT_EQ(environment.water[0].texture, environment.water[1].texture);  // one texture, read once
    EXPECT_EQ(reads["misc/river/lava_01.dxt"], 1);
    EXPECT_EQ(environment.textures.size(), 3u);
    const bool lit[] = {false, false, true, false};  // lava and cave fire, in any case, are unlit
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(environment.water[i].litWater, lit[i]) << i;
    EXPECT_EQ(environment.water[1].extraKind, 0);
    qv::testing::writeSeed("asset_water_fx", "layout-b",
                           qv::testing::sectionedSeed(0, {qv::testing::writeWaterSection(spec),
                                                          files["misc/river/water.dxt"]}));
}

TEST_F(WaterTest, DepthIsUnknownWithoutATerrainGrid) {
    WaterSectionSpec spec;
    spec.ponds = {pond(2, 2)};
    terrain = terrainAt([](int ix, int) { return float(ix); });
    ASSERT_EQ(loadWater(spec), "");
    EXPECT_EQ(environment.water[0].vertices[1].depth, 0.5f);  // (8, 2.5, 8) over a terrain at 2
    terrain.heights.clear();
    ASSERT_EQ(loadWater(spec), "");
    EXPECT_EQ(environment.water[0].vertices[1].depth, -1.0f);
    terrain.size = 1;
    ASSERT_EQ(loadWater(spec), "");
    EXPECT_EQ(environment.water[0].vertices[1].depth, -1.0f);
}

TEST_F(WaterTest, TheEventZonesBorrowOrMakeTheirWater) {
    WaterSectionSpec none;
    WaterSectionSpec donor;
    donor.ponds = {pond(3, 3)};
    // The donor only for its zone, and only without water of its own; its
    // water follows its own terrain file's tables.
    qv::testing::GtdSpec donorGtd = qv::testing::flatGtd(33);
    donorGtd.tail = qv::testing::writeWaterSection(donor);
    files["zones/freezone_a.gtd"] = qv::testing::writeGtd(donorGtd);
    ASSERT_EQ(loadWater(none, "warfreezone_a_event2012"), "");
    EXPECT_EQ(environment.waterSource, "freezone_a");
    EXPECT_EQ(environment.ponds, 1);
    EXPECT_EQ(environment.water.size(), 1u);
    ASSERT_EQ(loadWater(none, "vezezoz"), "");
    EXPECT_TRUE(environment.water.empty());
    WaterSectionSpec own;
    own.rivers = {river(2)};
    ASSERT_EQ(loadWater(own, "warfreezone_a_event2012"), "");
    EXPECT_EQ(environment.waterSource, "");
    EXPECT_EQ(environment.rivers, 1);
    files.erase("zones/freezone_a.gtd");
    ASSERT_EQ(loadWater(none, "warfreezone_a_event2012"), "");
    EXPECT_EQ(environment.waterDonorFailure, "Asset unavailable: zones/freezone_a.gtd");
    EXPECT_TRUE(environment.water.empty());
    EXPECT_EQ(environment.waterSource, "");

    // The trench covers the cells whose lowest corner lies below 9.04.
    terrain = terrainAt([](int ix, int iz) { return ix == 2 && iz == 3 ? 8.0f : 12.0f; });
    ASSERT_EQ(loadWater(none, "xmas_battle"), "");
    EXPECT_EQ(environment.waterSource, "trench");
    ASSERT_EQ(environment.water.size(), 1u);
    const BlendBatch& trench = environment.water[0];
    EXPECT_EQ(trench.vertices.size(), 4u * 6u);  // the four cells around sample (2, 3)
    EXPECT_TRUE(trench.litWater);
    const WaterVertex corner = trenchVertex(terrain, 2, 3);
    EXPECT_EQ(corner.x, 8.0f);
    EXPECT_EQ(corner.z, 12.0f);
    EXPECT_EQ(corner.y, 9.04f);
    EXPECT_EQ(corner.u, 8.0f / 15.0f);
    EXPECT_FLOAT_EQ(corner.depth, 1.04f);
    EXPECT_EQ(corner.a, 0.53333336f);
    EXPECT_EQ(trenchVertex(terrain, 0, 0).depth, 0.0f);
    // First cell (1, 2): (r, c+1), (r, c), (r+1, c), ...
    EXPECT_EQ(trench.vertices[0].x, 4.0f);
    EXPECT_EQ(trench.vertices[0].z, 12.0f);
    ASSERT_EQ(loadWater(own, "xmas_event2018"), "");
    EXPECT_EQ(environment.waterSource, "");
    terrain = terrainAt([](int, int) { return 9.04f; });
    ASSERT_EQ(loadWater(none, "xmas_battle"), "");
    EXPECT_TRUE(environment.water.empty());
    EXPECT_EQ(environment.waterSource, "");
    terrain = terrainAt([](int, int) { return 0.0f; });
    files.erase("misc/river/z_nomaldark512_k07.dxt");
    ASSERT_EQ(loadWater(none, "xmas_battle"), "");
    EXPECT_EQ(environment.waterDonorFailure, "Asset unavailable: misc/river/z_nomaldark512_k07.dxt");
    EXPECT_TRUE(environment.water.empty());
}

}  // namespace
}  // namespace m3
