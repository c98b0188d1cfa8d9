#include "render/loading/world_scene_assembly.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/gamedata/memory_loader.h"
#include "testing/gamedata/objects.h"
#include "testing/gamedata/scene_catalog_files.h"
#include "testing/support/failure_text.h"

namespace qv::render {
namespace {

using testing::MonumentLine;

constexpr const char* kModelPath = "live/world-indicators/models/moraranker_ka_a1.opd";
constexpr const char* kTolerated = "Asset unavailable: object/obj_el_transgate03_brok01_body.m3pmesh";

std::vector<std::int32_t> zonesOf(const WorldScene& scene) {
    std::vector<std::int32_t> zones;
    for (const auto& [zone, indicators] : scene.variants) zones.push_back(zone);
    return zones;
}

class WorldSceneAssembly : public ::testing::Test {
protected:
    WorldSceneAssembly() {
        terrain.size = 65;
        terrain.heights.assign(65 * 65, 2.0f);
        objects.shapeMatrices.assign(6, kIdentity4);
        std::vector<MonumentLine> own;
        for (int i = 0; i < 6; ++i) {
            MonumentLine line;
            line.nation = 1 + i / 3;
            line.rank = 1 + i % 3;
            line.x = 10.0f * float(i + 1);
            line.z = 20.0f;
            line.y = 1.0f;
            line.shape = i;
            objects.shapeMatrices[std::size_t(i)][12] = line.x;
            objects.shapeMatrices[std::size_t(i)][13] = line.y;
            objects.shapeMatrices[std::size_t(i)][14] = line.z;
            own.push_back(line);
        }
        ownLayout = testing::writeMonumentLayout(own, true);
        MonumentLine model;
        model.x = model.z = 30.0f;
        modelLayout = testing::writeMonumentLayout({model}, false);
        testing::OpdSpec plinth;
        plinth.header.corners = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
        files[kModelPath] = testing::writeOpd(plinth);
        mapFx.zone = 21;
        mapFx.placements.resize(3);
        mapFx.placements[1].effect = 800067;
    }

    WorldScene assemble(std::int32_t zone, const std::string& layout, const std::vector<std::string>& gaps = {},
                        bool worldChanged = false) {
        files["live/world-indicators/layout.txt"] = layout;
        WorldScene scene;
        scene.mapName = "stale";
        scene.variants[7];
        assembleWorldScene(scene, testing::memoryLoader(files), zone, objects, terrain, mapFx, gaps, worldChanged);
        return scene;
    }

    testing::DataFiles files;
    TerrainData terrain;
    WorldObjects objects;
    MapFxPlacements mapFx;
    std::string ownLayout;
    std::string modelLayout;
};

TEST_F(WorldSceneAssembly, OwnObjectMonumentsLetEveryVezezozZoneShareTheLoad) {
    const WorldScene scene = assemble(21, ownLayout);
    EXPECT_EQ(zonesOf(scene), (std::vector<std::int32_t>{21, 22, 23, 24, 25, 112}));
    EXPECT_EQ(scene.mapName, "vezezoz");
    EXPECT_EQ(scene.mapFx.placements.size(), 3u);
    EXPECT_EQ(scene.mapFx.placements[1].effect, 800067);
    EXPECT_TRUE(scene.variants.at(21).active);
    EXPECT_EQ(scene.variants.at(21).entries.size(), 6u);
    EXPECT_FALSE(scene.variants.at(112).active);
    EXPECT_TRUE(scene.variants.at(112).entries.empty());
    EXPECT_TRUE(scene.servesZone(21));
    EXPECT_TRUE(scene.servesZone(112));
    EXPECT_FALSE(scene.servesZone(26));
    EXPECT_FALSE(scene.servesZone(0));  // no map: asked without failing

    // Built for another zone of the map: the same set.
    EXPECT_EQ(zonesOf(assemble(24, ownLayout)), zonesOf(scene));
    // A map of one zone.
    EXPECT_EQ(zonesOf(assemble(18, ownLayout)), (std::vector<std::int32_t>{18}));
}

TEST_F(WorldSceneAssembly, ZonesWhoseMonumentsAddGeometryAreLeftOut) {
    // The model form adds the plinth to zone 21's world: no variant for 21.
    const WorldScene from21 = assemble(21, modelLayout);
    EXPECT_TRUE(from21.variants.empty());
    EXPECT_TRUE(from21.mapName.empty());
    EXPECT_TRUE(from21.mapFx.placements.empty());
    EXPECT_FALSE(from21.servesZone(21));
    const WorldScene from22 = assemble(22, modelLayout);
    EXPECT_EQ(zonesOf(from22), (std::vector<std::int32_t>{22, 23, 24, 25, 112}));
    EXPECT_TRUE(objects.batches.empty());
    EXPECT_TRUE(objects.collisionVertices.empty());

    // A layout zone 21 cannot load only removes zone 21.
    EXPECT_TRUE(assemble(21, "21 1 1\n").variants.empty());
    EXPECT_EQ(zonesOf(assemble(25, "21 1 1\n")), (std::vector<std::int32_t>{22, 23, 24, 25, 112}));
}

TEST_F(WorldSceneAssembly, ResourceGapsAndAChangedWorld) {
    EXPECT_TRUE(assemble(21, ownLayout, {}, true).variants.empty());
    EXPECT_EQ(assemble(21, ownLayout, {kTolerated}).variants.size(), 6u);
    EXPECT_TRUE(assemble(21, ownLayout, {kTolerated, "Asset unavailable: object/other.m3pmesh"}).variants.empty());
    // A zone without a filter tolerates no gap at all.
    EXPECT_TRUE(assemble(18, ownLayout, {kTolerated}).variants.empty());
    EXPECT_EQ(testing::failureText([&] { assemble(0, ownLayout); }), "Unsupported Lumora zone: 0");
}

}  // namespace
}  // namespace qv::render
