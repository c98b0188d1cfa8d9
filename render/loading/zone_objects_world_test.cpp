// The generator's "vezezoz" zone read back from a temporary data folder
// through the engine's asset source: its objects with their counts and the
// one tolerated missing mesh, the ground queries over its collision scenes,
// its water and map effects animated deterministically, and its clan flags.

#include <gtest/gtest.h>

#include <cstring>

#include "assets/source/pc_asset_manager.h"
#include "render/formats/asset_keys.h"
#include "render/formats/clan_flags.h"
#include "render/formats/collision_grid.h"
#include "render/formats/detail_terrain.h"
#include "render/formats/format_settings.h"
#include "render/formats/opd_header.h"
#include "render/formats/opd_objects.h"
#include "render/formats/opdsub.h"
#include "render/formats/terrain.h"
#include "render/geometry/ground.h"
#include "render/geometry/obstacles.h"
#include "render/geometry/walking.h"
#include "render/loading/android_asset_source.h"
#include "render/loading/resource_warning.h"
#include "testing/gamedata/mini_world.h"
#include "testing/gamedata/world_folder.h"
#include "testing/support/temp_dir.h"

namespace m3 {
namespace {

using qv::testing::ZoneObjects;

constexpr std::int32_t kZone = 21;  // map "vezezoz"
constexpr float kExtent = 512.0f;   // 129 samples

class ZoneObjectsWorldTest : public ::testing::Test {
protected:
    ZoneObjectsWorldTest() {
        auto manager = std::make_shared<PcAssetManagerObject>();
        manager->roots = {qv::testing::WorldFolder::shared().folder().string()};
        loader = androidAssetSource(std::move(manager), patch.path().string(), {});
        installAssetKeys(loader);
    }
    ~ZoneObjectsWorldTest() override { installFormatSettings(FormatSettings{}); }

    static const ZoneObjects& zone() {
        return qv::testing::zoneObjectsOf(qv::testing::WorldFolder::shared().world(), "vezezoz");
    }

    // The zone's objects through its resource-warning filter.
    WorldObjects loadObjects() {
        const ResourceWarning forward = [this](const std::string& text) { warnings.push_back(text); };
        WorldObjects objects;
        loadOpdObjects(objects, loader, "zones/vezezoz.opd", lumoraWorldResourceWarning(kZone, forward), {}, true);
        return objects;
    }

    TerrainData loadTerrain() {
        TerrainData terrain;
        loadTerrainTct(terrain, loader, "zones/vezezoz.gtd", "zones/vezezoz.tct");
        loadDetailTerrain(terrain, loader, {});
        return terrain;
    }

    AssetLoader loader;
    qv::testing::TempDir patch;
    std::vector<std::string> warnings;
};

TEST_F(ZoneObjectsWorldTest, ObjectsWithTheDescriptionsCounts) {
    const WorldObjects objects = loadObjects();
    const ZoneObjects& z = zone();
    EXPECT_EQ(objects.shapeCount, z.shapes);
    EXPECT_EQ(objects.partCount, z.parts);
    EXPECT_EQ(objects.meshCount, z.meshCount);
    EXPECT_EQ(objects.batches.size(), std::size_t(z.batches));
    EXPECT_EQ(warnings, std::vector<std::string>{"Asset unavailable: " + z.missingMesh});
    EXPECT_EQ(objects.collisionVertices.size(), z.objects.header.corners.size());
    EXPECT_EQ(objects.eventObjects.size(), 1u);
    EXPECT_EQ(objects.animatedShapeCount, 1);
    EXPECT_EQ(objects.shapeInfos.size(), 2u);
    EXPECT_EQ(objects.badakTextureIndex, 3);
    ASSERT_EQ(objects.pcTextures.count(0), 1u);
    const std::vector<std::uint8_t>& replacement = objects.pcTextures.at(0);
    EXPECT_EQ(std::string(replacement.begin(), replacement.end()), z.replacementPayload);
}

TEST_F(ZoneObjectsWorldTest, GroundQueriesOverTheCollisionScenes) {
    const ZoneObjects& z = zone();
    const std::vector<std::uint8_t> file = loader("zones/vezezoz.opd");
    SpatialGrid grid;
    buildCollisionGrid(grid, readOpdCollision(file, "vezezoz.opd"), kExtent);
    const TerrainData terrain = loadTerrain();
    const float g = z.plateauHeight;

    const GroundHit deck = settleOnGround(grid, terrain, {z.bridgeX, 0, z.bridgeZ}, 'g');
    EXPECT_EQ(deck.height, z.deckHeight);
    EXPECT_TRUE(deck.onCollision);
    EXPECT_EQ(settleOnGround(grid, terrain, {z.buildingX, 0, z.buildingZ}, 'g').height, z.lowerFloor);
    EXPECT_EQ(settleOnGround(grid, terrain, {z.buildingX, 0, z.buildingZ}, 'n').height, z.roof);

    const V3 stop = moveUntilBlocked(grid, {z.wallX - 10, g + 1, z.wallZ}, {z.wallX + 10, g + 1, z.wallZ});
    EXPECT_NEAR(stop.x, z.wallX - 0.2f, 1e-4f);
    V3 walker{z.wallX - 8, g, z.wallZ};
    walkTowards(terrain, grid, walker, {1, 0, 0}, 15, nullptr, false);
    EXPECT_GE(z.wallX - walker.x, kBodyRadius - 1e-4f);
    EXPECT_LT(z.wallX - walker.x, kBodyRadius + 0.1f);
    EXPECT_EQ(walker.y, g);
}

TEST_F(ZoneObjectsWorldTest, WaterAndEffectsAnimateTheSameEveryRun) {
    const ZoneObjects& z = zone();
    const WorldObjects objects = loadObjects();
    const TerrainData terrain = loadTerrain();
    ZoneEnvironment first;
    readOpdSub(first, loader, terrain, objects, true, "vezezoz");
    EXPECT_EQ(first.rivers, 1);
    EXPECT_EQ(first.ponds, 1);
    ASSERT_EQ(first.water.size(), 2u);
    EXPECT_EQ(first.water[0].vertices.size(), z.riverVertices);
    EXPECT_EQ(first.water[1].vertices.size(), z.pondVertices);
    EXPECT_EQ(first.water[0].extraName, "current");
    EXPECT_EQ(first.effects.size(), 2u);
    EXPECT_EQ(first.placements.size(), 3u);
    EXPECT_EQ(first.billboards, 2);
    EXPECT_EQ(first.emitters, 1);
    EXPECT_EQ(first.waterSource, "");

    ZoneEnvironment second;
    readOpdSub(second, loader, terrain, objects, true, "vezezoz");
    for (int frame = 0; frame < 100; ++frame) {
        for (ZoneEnvironment* environment : {&first, &second}) {
            environment->updateEffects(1.0f / 30.0f, 0.0f, {30, 40, 20}, {1, 0, 0}, {0, 1, 0}, {40, 0, 50}, 200.0f);
        }
    }
    ASSERT_EQ(first.billboardBatches.size(), second.billboardBatches.size());
    ASSERT_GE(first.billboardBatches.size(), 2u);  // the glow and the spray
    for (std::size_t i = 0; i < first.billboardBatches.size(); ++i) {
        const std::vector<WaterVertex>& a = first.billboardBatches[i].vertices;
        const std::vector<WaterVertex>& b = second.billboardBatches[i].vertices;
        ASSERT_EQ(a.size(), b.size());
        EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(WaterVertex)), 0) << i;
    }
}

TEST_F(ZoneObjectsWorldTest, TenClanFlagAnchors) {
    ClanFlags flags;
    loadClanFlags(flags, loader, kZone);
    EXPECT_EQ(flags.failure, "");
    ASSERT_TRUE(flags.enabled);
    for (const qv::testing::FlagEntrySpec& entry : zone().flags.entries) {
        const int k = std::atoi(entry.name.c_str());
        if (entry.name != std::to_string(k) || k < 1 || k > 10) continue;
        const ClanFlagAnchor& anchor = flags.anchors[std::size_t(k - 1)];
        EXPECT_TRUE(anchor.valid) << k;
        EXPECT_EQ(anchor.position, entry.position) << k;
        EXPECT_EQ(anchor.matrix[12], entry.position[0]) << k;
    }
}

}  // namespace
}  // namespace m3
