// The generator's ground read back from a temporary data folder through the
// engine's asset source: heights, colours, detail layers, tile layers, BC1
// chains and grass as the world description gives them, a static shadow
// cache that holds only for the files it was made from, and the login scene.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "assets/source/pc_asset_manager.h"
#include "render/character/login_cast.h"
#include "render/formats/asset_keys.h"
#include "render/formats/detail_terrain.h"
#include "render/formats/format_settings.h"
#include "render/formats/login_scene.h"
#include "render/formats/static_shadow_cache.h"
#include "render/formats/terrain.h"
#include "render/formats/terrain_grass.h"
#include "render/frame/shadow_sources.h"
#include "render/loading/android_asset_source.h"
#include "testing/gamedata/mini_world.h"
#include "testing/gamedata/world_folder.h"
#include "testing/support/temp_dir.h"

namespace m3 {
namespace {

using qv::render::DetailVertex;
using qv::testing::MiniWorld;
using qv::testing::ZoneGround;

constexpr const char* kLiveCache = "live/static-shadow/v1/vezezoz.shadow2";

class GroundWorldTest : public ::testing::Test {
protected:
    GroundWorldTest() {
        auto manager = std::make_shared<PcAssetManagerObject>();
        manager->roots = {folder().string()};
        loader = androidAssetSource(std::move(manager), patch.path().string(), {});
        installAssetKeys(loader);
    }
    ~GroundWorldTest() override { installFormatSettings(FormatSettings{}); }

    static const MiniWorld& world() { return qv::testing::WorldFolder::shared().world(); }
    static std::filesystem::path folder() { return qv::testing::WorldFolder::shared().folder(); }

    // The zone's three loads, each file they read entered in `graph` (the
    // precomputed textures and caches are no sources).
    TerrainData loadZone(const std::string& map, ShadowSourceGraph& graph,
                         std::shared_ptr<TerrainGrassData>* grass = nullptr) const {
        // The zone loader's names "zones/vezezoz.*" stand for the map's files.
        const auto mapped = [map](const std::string& path) {
            const std::string prefix = "zones/vezezoz.";
            return path.starts_with(prefix) ? "zones/" + map + "." + path.substr(prefix.size()) : path;
        };
        const AssetLoader recording = [this, &graph, mapped](const std::string& path) {
            std::vector<std::uint8_t> bytes = loader(mapped(path));
            if (!path.starts_with("live/terrain-bc1/v1/")) recordShadowSource(graph, mapped(path), bytes);
            return bytes;
        };
        TerrainData terrain;
        loadTerrainTct(terrain, recording, "zones/vezezoz.gtd", "zones/vezezoz.tct");
        loadDetailTerrain(terrain, recording, {});
        std::shared_ptr<TerrainGrassData> loaded = loadTerrainGrass(terrain, recording, map, [] {});
        if (grass) *grass = std::move(loaded);
        return terrain;
    }

    AssetLoader loader;
    qv::testing::TempDir patch;
};

void expectHeights(const TerrainData& terrain, const ZoneGround& ground) {
    for (const qv::testing::GroundPoint& point : ground.points) {
        EXPECT_NEAR(heightAt(terrain, point.x, point.z), point.height, 1e-3f) << point.name;
    }
}

const DetailVertex* cellVertices(const TerrainData& terrain, int x, int z) {
    return &terrain.detailVertices[(std::size_t(x) * std::size_t(terrain.size - 1) + std::size_t(z)) * 6];
}

// Corner k of a cell within its six vertices (even and odd diagonals).
const DetailVertex& corner(const DetailVertex* cell, bool even, int k) {
    static constexpr int kEven[4] = {0, 1, 2, 5};
    static constexpr int kOdd[4] = {0, 1, 4, 2};
    return cell[even ? kEven[k] : kOdd[k]];
}

TEST_F(GroundWorldTest, VezezozReadsAsTheDescriptionSays) {
    const ZoneGround& ground = qv::testing::groundOf(world(), "vezezoz");
    ShadowSourceGraph graph;
    std::shared_ptr<TerrainGrassData> grass;
    const TerrainData terrain = loadZone("vezezoz", graph, &grass);
    ASSERT_EQ(terrain.size, 129);

    expectHeights(terrain, ground);
    for (const qv::testing::ColorPoint& color : ground.colors) {
        const std::uint8_t* pixel =
            &terrain.colorPixels[(std::size_t(color.y) * std::size_t(terrain.colorWidth) + std::size_t(color.x)) * 4];
        EXPECT_EQ((std::array<std::uint8_t, 4>{pixel[0], pixel[1], pixel[2], pixel[3]}), color.rgba) << color.name;
    }
    for (const qv::testing::DetailCell& cell : ground.detailCells) {
        SCOPED_TRACE(cell.name);
        const DetailVertex* vertices = cellVertices(terrain, cell.x, cell.z);
        const bool even = (cell.x + cell.z) % 2 == 0;
        for (int k = 0; k < 4; ++k) {
            const DetailVertex& v = corner(vertices, even, k);
            EXPECT_EQ(v.firstLayer, float(cell.firstLayer));
            EXPECT_EQ(v.secondLayer, float(cell.secondLayer));
            EXPECT_EQ(v.firstUv[0], qv::testing::detailUvs(cell.firstOrientation)[std::size_t(k)][0]);
            EXPECT_EQ(v.firstUv[1], qv::testing::detailUvs(cell.firstOrientation)[std::size_t(k)][1]);
            EXPECT_EQ(v.secondUv[0], qv::testing::detailUvs(cell.secondOrientation)[std::size_t(k)][0]);
            EXPECT_EQ(v.secondUv[1], qv::testing::detailUvs(cell.secondOrientation)[std::size_t(k)][1]);
        }
        const std::string& layerPixels = ground.detailTile(cell.firstLayer).image.pixels;
        const std::vector<std::uint8_t>& loaded = terrain.detailTextures[std::size_t(cell.firstLayer)].pixels;
        EXPECT_TRUE(std::equal(loaded.begin(), loaded.end(), layerPixels.begin(), layerPixels.end(),
                               [](std::uint8_t a, char b) { return a == std::uint8_t(b); }));
    }

    // Tile layers: each painted cell points at its numbered tile, which holds
    // the tile's pixels.
    ASSERT_EQ(terrain.atlasTileCount, ground.atlasTiles);
    const int perRow = terrain.atlasWidth / 32;
    for (const qv::testing::TileLayerCell& cell : ground.tileLayerCells) {
        const int column = cell.atlasNumber % perRow;
        const int row = cell.atlasNumber / perRow;
        const DetailVertex& c0 = cellVertices(terrain, cell.x, cell.z)[0];
        EXPECT_EQ(c0.atlasUv[0], float(32 * column + 1) / float(terrain.atlasWidth)) << cell.atlasNumber;
        EXPECT_EQ(c0.atlasUv[1], float(32 * row + 31) / float(terrain.atlasWidth)) << cell.atlasNumber;
        const std::size_t at = (std::size_t(32 * row + 9) * std::size_t(terrain.atlasWidth) + std::size_t(32 * column + 5)) * 4;
        const std::array<std::uint8_t, 4> texel = cell.image.texel(5, 9);
        EXPECT_EQ(terrain.atlasPixels[at], texel[0]) << cell.atlasNumber;
        EXPECT_EQ(terrain.atlasPixels[at + 3], texel[3]) << cell.atlasNumber;
    }

    // BC1 chains: the cached tiles of GTT a, nothing for the rest.
    ASSERT_EQ(terrain.detailBc1.size(), ground.gtd.tiles.size());
    for (std::size_t layer = 0; layer < ground.gtd.tiles.size(); ++layer) {
        const qv::testing::GtdTileEntry entry = ground.gtd.tiles[layer];
        const qv::testing::GttFile& gtt = ground.gtts[std::size_t(entry.source)];
        const bool cached = !gtt.cached.empty() && gtt.cached[std::size_t(entry.tile)];
        ASSERT_EQ(terrain.detailBc1[layer] != nullptr, cached) << layer;
        if (cached) {
            const std::string chain = qv::testing::bc1Chain(gtt.tiles[std::size_t(entry.tile)].image);
            EXPECT_EQ(std::string(terrain.detailBc1[layer]->begin(), terrain.detailBc1[layer]->end()), chain) << layer;
        }
    }

    // Grass blocks: the description's grass cells grouped by 4 x 4 block.
    std::map<std::pair<int, int>, std::uint16_t> expected;
    for (const auto& [x, z] : ground.grassCells) {
        expected[{x / 4, z / 4}] = std::uint16_t(expected[{x / 4, z / 4}] | 1u << ((z % 4) * 4 + x % 4));
    }
    ASSERT_NE(grass, nullptr);
    std::map<std::pair<int, int>, std::uint16_t> blocks;
    for (const GrassBlock& block : grass->blocks) {
        blocks[{int(block.origin[0]) / 16, int(block.origin[2]) / 16}] = block.mask;
    }
    EXPECT_EQ(blocks, expected);
    EXPECT_TRUE(grass->isVezezoz);
    EXPECT_EQ(grass->materials[1][0], 1000u);

    EXPECT_EQ(terrain.shadow.size, 64);  // the baked ".shadow"
    EXPECT_FALSE(terrain.shadow.valid);
}

// A cache baked from the graph of this load holds; with one byte of a GTT's
// pixels changed the same cache is refused. A deletion marker is absence.
TEST_F(GroundWorldTest, AStaticShadowCacheHoldsOnlyForItsSources) {
    const ZoneGround& ground = qv::testing::groundOf(world(), "vezezoz");
    ShadowSourceGraph graph;
    TerrainData terrain = loadZone("vezezoz", graph);
    // GTD, TCT, two GTTs, base image, TLT, grass metadata; no BC1 cache.
    EXPECT_EQ(graph.sources.size(), 7u);
    EXPECT_EQ(graph.sources.count("zones/vezezoz.tlt"), 1u);
    const float extent = 4.0f * float(terrain.size - 1);
    patch.write(kLiveCache, qv::testing::writeStaticShadow(qv::testing::staticShadowSpec("vezezoz", extent, graph.digest())));

    std::string message;
    EXPECT_EQ(loadStaticShadowCache(loader, "vezezoz", extent, graph, true, terrain.shadow, message), kStaticShadowLoaded);
    EXPECT_EQ(message, "");
    EXPECT_TRUE(terrain.shadow.valid);
    EXPECT_EQ(terrain.shadow.mask.size(), 4096u * 4096u);

    // One pixel byte of GTT a's first tile (its top level starts after the
    // 24-byte record header).
    const std::vector<std::uint8_t> original = loader(ground.gtts[0].path);
    std::string bytes(original.begin(), original.end());
    bytes[24 + 10] = char(bytes[24 + 10] ^ 0x40);
    patch.write(ground.gtts[0].path, bytes);  // the patch folder overrides the data folder
    ShadowSourceGraph changed;
    TerrainData reloaded = loadZone("vezezoz", changed);
    EXPECT_NE(changed.digest(), graph.digest());
    EXPECT_EQ(loadStaticShadowCache(loader, "vezezoz", extent, changed, true, reloaded.shadow, message),
              kStaticShadowRejected);
    EXPECT_EQ(message, "Shadow source graph changed");
    EXPECT_EQ(reloaded.shadow.size, 0);
    EXPECT_EQ(reloaded.detailBc1[0], nullptr);  // the cache no longer matches its GTT

    patch.write(std::string(".deleted/") + kLiveCache, "");
    EXPECT_EQ(loadStaticShadowCache(loader, "vezezoz", extent, graph, true, terrain.shadow, message),
              kStaticShadowAbsent);
    EXPECT_EQ(message, "Source shadow cache absent");
}

TEST_F(GroundWorldTest, TheSmallMapHasCodedTileLayersAndNoDetail) {
    const ZoneGround& ground = qv::testing::groundOf(world(), "zevad2004");
    ShadowSourceGraph graph;
    std::shared_ptr<TerrainGrassData> grass;
    const TerrainData terrain = loadZone("zevad2004", graph, &grass);
    EXPECT_EQ(terrain.size, 33);
    EXPECT_EQ(terrain.colorWidth, 128);
    EXPECT_TRUE(terrain.detailTextures.empty());
    EXPECT_EQ(terrain.atlasTileCount, ground.atlasTiles);
    EXPECT_EQ(terrain.shadow.size, 0);
    EXPECT_EQ(grass, nullptr);
    expectHeights(terrain, ground);
}

TEST_F(GroundWorldTest, TheLoginSceneAndItsGrassAreTheSameOnEveryRun) {
    const LoginScene first = readLoginScene(loader, &LoginCast::build);
    const LoginScene second = readLoginScene(loader, &LoginCast::build);
    ASSERT_EQ(first.meshes.size(), world().login.scene.meshes.size() + 1);
    EXPECT_NE(first.cast, nullptr);
    const LoginMesh& a = first.meshes.back();
    const LoginMesh& b = second.meshes.back();
    ASSERT_GT(a.vertices.size(), 0u);
    ASSERT_EQ(a.vertices.size(), b.vertices.size());
    EXPECT_EQ(std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(LoginVertex)), 0);
    EXPECT_EQ(a.indices, b.indices);
}

}  // namespace
}  // namespace m3
