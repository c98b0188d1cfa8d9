// Terrain grass: the metadata's checks against the loaded detail table, and
// the blocks cut from the cells that grow grass.

#include "render/formats/terrain_grass.h"

#include <gtest/gtest.h>

#include <limits>

#include "testing/gamedata/ground_seeds.h"
#include "testing/gamedata/memory_loader.h"
#include "testing/gamedata/terrain_files.h"
#include "testing/support/error_text.h"

namespace m3 {
namespace {

using qv::render::TerrainData;
using qv::testing::errorText;
using qv::testing::GrassMapSpec;
using qv::testing::tileWord;

constexpr int kSide = 33;

// The fixture terrain's map: tile 0 grows nothing, tile 1 grows grass.
GrassMapSpec fixtureMap(const std::string& name = qv::testing::kFixtureZone) {
    GrassMapSpec map;
    map.name = name;
    map.side = kSide;
    map.palette = {0, 0.5f, 1, 1.5f, 2, 2.5f, 3, 4};
    for (std::uint32_t tile : {0u, 1u}) map.materials.push_back({qv::testing::kFixtureGtt, tile, {}});
    for (std::uint32_t k = 0; k < 32; ++k) map.materials[1].values[k] = 7 * k;
    return map;
}

// Only cells (1, 0) and (3, 0) name tile 1.
TerrainData twoGrassCells() {
    TerrainData terrain = qv::testing::fixtureTerrain();
    terrain.tileWords.assign(terrain.tileWords.size(), tileWord(true, 0, 0, 0, 0));
    terrain.tileWords[1 * kSide + 0] = tileWord(true, 0, 0, 1, 0);
    terrain.tileWords[3 * kSide + 0] = tileWord(true, 0, 0, 0, 1);
    return terrain;
}

struct Load {
    std::shared_ptr<TerrainGrassData> grass;
    std::string failure;
    int checks = 0;
};

Load load(const TerrainData& terrain, const std::string& file, const std::string& map = qv::testing::kFixtureZone) {
    Load result;
    result.failure = errorText([&] {
        result.grass = loadTerrainGrass(terrain, qv::testing::memoryLoader({{kTerrainGrassPath, file}}), map,
                                        [&] { ++result.checks; });
    });
    return result;
}

TEST(TerrainGrass, ABlockWithTwoGrassCells) {
    const std::string file = qv::testing::writeGrassMetadata({fixtureMap()});
    qv::testing::writeGroundSeed(qv::testing::GroundReader::GrassMetadata, "fixture", file);
    const Load result = load(twoGrassCells(), file);
    ASSERT_EQ(result.failure, "");
    ASSERT_NE(result.grass, nullptr);
    const TerrainGrassData& grass = *result.grass;
    ASSERT_EQ(grass.blocks.size(), 1u);
    const GrassBlock& block = grass.blocks[0];
    EXPECT_EQ(block.mask, 0x000A);
    EXPECT_EQ(block.maskAgain, 0x000A);
    EXPECT_EQ(block.rowCodes[0], 2u * 256u + 1u + 3u * 4u);
    EXPECT_EQ(block.rowCodes[1], 0u);
    EXPECT_EQ(block.cellCount, 2u);
    EXPECT_EQ(block.origin[0], 0.0f);
    EXPECT_EQ(block.origin[2], 0.0f);
    // Samples 0-4 at height 1, widened by half a unit across and (-0.05, +1.3) up.
    EXPECT_EQ(block.boundsMin[0], -0.5f);
    EXPECT_EQ(block.boundsMin[1], 0.95f);
    EXPECT_EQ(block.boundsMax[0], 16.5f);
    EXPECT_EQ(block.boundsMax[1], 2.3f);
    EXPECT_EQ(block.boundsMax[2], 16.5f);
    EXPECT_EQ(grass.side, kSide);
    EXPECT_EQ(grass.floorComputed, 0);
    EXPECT_FALSE(grass.isVezezoz);
    EXPECT_EQ(grass.palette[7], 4.0f);
    EXPECT_EQ(grass.materials[1][5], 35u);
    EXPECT_EQ(grass.materials[0][5], 0u);
    EXPECT_EQ(grass.heights.size(), std::size_t(kSide * kSide));
    EXPECT_EQ(grass.tileWords[1 * kSide], tileWord(true, 0, 0, 1, 0));
    EXPECT_EQ(grass.grassState, std::vector<std::uint32_t>(2 * kSide * kSide, 0));
    // One map, one check before material 0, 64 blocks.
    EXPECT_EQ(result.checks, 1 + 1 + 64);
}

TEST(TerrainGrass, TheFarEdgeBlockCoversItsLastCellsAndSamples) {
    TerrainData terrain = twoGrassCells();
    terrain.tileWords.assign(terrain.tileWords.size(), tileWord(true, 0, 0, 0, 0));
    terrain.tileWords[31 * kSide + 31] = tileWord(true, 0, 0, 1, 0);
    terrain.heights[32 * kSide + 32] = 9.0f;
    const Load result = load(terrain, qv::testing::writeGrassMetadata({fixtureMap()}));
    ASSERT_NE(result.grass, nullptr);
    ASSERT_EQ(result.grass->blocks.size(), 1u);
    const GrassBlock& block = result.grass->blocks[0];
    EXPECT_EQ(block.origin[0], 112.0f);
    EXPECT_EQ(block.mask, 0x8000);
    EXPECT_EQ(block.rowCodes[3], 1u * 256u + 3u);
    EXPECT_EQ(block.boundsMin[0], 111.5f);
    EXPECT_EQ(block.boundsMax[0], 128.5f);
    EXPECT_EQ(block.boundsMax[1], 10.3f);
}

TEST(TerrainGrass, NoActiveMaterialMeansNoGrass) {
    GrassMapSpec map = fixtureMap();
    map.materials[1].values = {};
    EXPECT_EQ(load(twoGrassCells(), qv::testing::writeGrassMetadata({map})).grass, nullptr);
    // A tile whose GTT failed keeps a zero slot.
    TerrainData failed = twoGrassCells();
    failed.detailSources[1].layer = -1;
    const Load result = load(failed, qv::testing::writeGrassMetadata({fixtureMap()}));
    EXPECT_EQ(result.failure, "");
    EXPECT_EQ(result.grass, nullptr);
}

TEST(TerrainGrass, OnlyTheNameVezezozIsVezezoz) {
    TerrainData terrain = twoGrassCells();
    for (const auto& [name, is] : {std::pair{"vezezoz", true}, {"vezezozx", false}, {"Vezezoz", false}}) {
        const Load result = load(terrain, qv::testing::writeGrassMetadata({fixtureMap(name)}), name);
        ASSERT_NE(result.grass, nullptr) << name;
        EXPECT_EQ(result.grass->isVezezoz, is) << name;
    }
}

struct MetadataCase {
    const char* name;
    std::function<std::string()> file;
    std::string failure;
};

TEST(TerrainGrass, MetadataRefusals) {
    const auto with = [](std::function<void(std::vector<GrassMapSpec>&)> change) {
        return [change] {
            std::vector<GrassMapSpec> maps = {fixtureMap("other"), fixtureMap()};
            change(maps);
            return qv::testing::writeGrassMetadata(maps);
        };
    };
    const std::string sound = qv::testing::writeGrassMetadata({fixtureMap()});
    const MetadataCase cases[] = {
        {"budget", [] { return std::string(kMaxTerrainGrassBytes + 1, 'Q'); }, "Grass metadata budget"},
        {"magic", [] { return qv::testing::writeGrassMetadata({fixtureMap()}, "QVGRASS2"); }, "Grass metadata version"},
        {"no map for the zone", with([](auto& maps) { maps.pop_back(); }), "Grass map metadata missing"},
        {"two maps for the zone", with([](auto& maps) { maps[0].name = qv::testing::kFixtureZone; }),
         "Duplicate grass map"},
        {"another zone's palette", with([](auto& maps) { maps[0].palette[3] = 4.5f; }), "Grass palette bound"},
        {"negative palette", with([](auto& maps) { maps[1].palette[0] = -0.001f; }), "Grass palette bound"},
        {"NaN palette", with([](auto& maps) { maps[0].palette[0] = std::numeric_limits<float>::quiet_NaN(); }),
         "Terrain grass metadata: nonfinite float"},
        {"one material fewer", with([](auto& maps) { maps[1].materials.pop_back(); }),
         "Grass material table generation mismatch"},
        {"another side", with([](auto& maps) { maps[1].side = 65; }), "Grass material table generation mismatch"},
        {"another GTT", with([](auto& maps) { maps[1].materials[1].gttName = "terrain/Fuzz.gtt"; }),
         "Grass material identity mismatch"},
        {"another tile", with([](auto& maps) { maps[1].materials[0].tile = 1; }), "Grass material identity mismatch"},
        {"another zone's identities are not checked", with([](auto& maps) { maps[0].materials[0].tile = 9; }), ""},
        {"tile 256", with([](auto& maps) { maps[0].materials[0].tile = 256; }), ""},  // offset below
        {"byte after the maps", [sound] { return sound + "x"; }, "Terrain grass metadata: unexpected trailing bytes"},
        {"short", [sound] { return sound.substr(0, sound.size() - 1); }, ""},
    };
    for (const MetadataCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = c.file();
        const std::string failure = load(twoGrassCells(), file).failure;
        const std::string name = c.name;
        if (name == "tile 256") {
            EXPECT_TRUE(failure.starts_with("Terrain grass metadata: invalid count at ")) << failure;
            EXPECT_TRUE(failure.ends_with(": 256 (max 255)")) << failure;
        } else if (name == "short") {
            EXPECT_EQ(failure, "Terrain grass metadata: truncated at " + std::to_string(file.size() - 127));
        } else {
            EXPECT_EQ(failure, c.failure);
        }
        if (file.size() < 100000) qv::testing::writeGroundSeed(qv::testing::GroundReader::GrassMetadata, c.name, file);
    }
}

TEST(TerrainGrass, TheCheckCallbackCanAbandonTheLoad) {
    const std::string file = qv::testing::writeGrassMetadata({fixtureMap()});
    int calls = 0;
    const std::string failure = errorText([&] {
        loadTerrainGrass(twoGrassCells(), qv::testing::memoryLoader({{kTerrainGrassPath, file}}), "fuzz", [&] {
            if (++calls == 10) throw std::runtime_error("zone change");
        });
    });
    EXPECT_EQ(failure, "zone change");
    EXPECT_EQ(calls, 10);
}

}  // namespace
}  // namespace m3
