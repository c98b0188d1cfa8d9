// Heights, colour tiles and the baked shadow of a zone, and the two ground
// queries.

#include "render/formats/terrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "render/formats/baked_shadow.h"
#include "testing/gamedata/ground_seeds.h"
#include "testing/gamedata/memory_loader.h"
#include "testing/gamedata/seeded_random.h"
#include "testing/gamedata/terrain_files.h"
#include "testing/support/error_text.h"

namespace m3 {
namespace {

using qv::testing::DataFiles;
using qv::testing::errorText;
using qv::testing::GroundReader;
using qv::testing::GtdSpec;
using qv::testing::StreamTile;
namespace ntf = qv::testing::ntf;

constexpr const char* kGtd = "zones/test.gtd";
constexpr const char* kTct = "zones/test.tct";
constexpr std::uint64_t kHeightsStart = 4 + 7 + 4;  // "vezezoz" header

StreamTile solidTile(int side, std::array<std::uint8_t, 4> rgba, std::uint32_t format = ntf::kA4R4G4B4) {
    return {qv::testing::solidImage(side, side, rgba), format};
}

// A zone of `side` samples with t x t grey colour tiles.
DataFiles zone(const GtdSpec& gtd) {
    const int tiles = (gtd.side - 1) / 32;
    const std::string tile = qv::testing::writeStreamTile(solidTile(128, {0x44, 0x88, 0xcc, 0xff}));
    std::string tct;
    for (int i = 0; i < tiles * tiles; ++i) tct += tile;
    return {{kGtd, qv::testing::writeGtd(gtd)}, {kTct, tct}};
}

std::string loadFailure(const DataFiles& files, TerrainData* out = nullptr) {
    TerrainData local;
    TerrainData& terrain = out ? *out : local;
    return errorText([&] { loadTerrainTct(terrain, qv::testing::memoryLoader(files), kGtd, kTct); });
}

struct HeightCase {
    const char* name;
    float height;
    std::string failure;
};

TEST(TerrainHeights, EveryHeightIsFiniteAndBelow10000) {
    const float inf = std::numeric_limits<float>::infinity();
    const std::string at = std::to_string(kHeightsStart + 8 * 40);
    const HeightCase cases[] = {
        {"9999.99", 9999.99f, ""},
        {"-9999.99", -9999.99f, ""},
        {"10000", 10000.0f, "Invalid terrain height"},
        {"-10000", -10000.0f, "Invalid terrain height"},
        {"infinity", inf, "zones/test.gtd: nonfinite float"},
        {"NaN", std::numeric_limits<float>::quiet_NaN(), "zones/test.gtd: nonfinite float"},
    };
    for (const HeightCase& c : cases) {
        SCOPED_TRACE(c.name);
        GtdSpec gtd = qv::testing::flatGtd(33);
        gtd.heights[40] = c.height;
        gtd.heights[41] = -2.5f;
        gtd.tileWords[40] = 0xdeadbeef;
        TerrainData terrain;
        EXPECT_EQ(loadFailure(zone(gtd), &terrain), c.failure);
        qv::testing::writeGroundSeed(GroundReader::Heights, std::string("height-") + c.name, qv::testing::writeGtd(gtd));
        if (!c.failure.empty()) continue;
        EXPECT_EQ(terrain.size, 33);
        EXPECT_EQ(terrain.heights[40], c.height);
        EXPECT_EQ(terrain.tileWords[40], 0xdeadbeefu);
        EXPECT_EQ(terrain.minHeight, std::min(c.height, -2.5f));
        EXPECT_EQ(terrain.maxHeight, std::max(c.height, 0.0f));
    }
}

TEST(TerrainHeights, AShortSectionFailsAtTheMissingField) {
    GtdSpec gtd = qv::testing::flatGtd(33);
    std::string file = qv::testing::writeGtd(gtd);
    DataFiles files = zone(gtd);
    for (const std::uint64_t cut : {kHeightsStart + 8 * 100 + 2, kHeightsStart + 8 * 100 + 5}) {
        files[kGtd] = file.substr(0, std::size_t(cut));
        const std::uint64_t field = cut - (cut - kHeightsStart) % 4;
        EXPECT_EQ(loadFailure(files), "zones/test.gtd: truncated at " + std::to_string(field)) << cut;
    }
    // A bad height before the cut is reported first.
    gtd.heights[3] = 10000.0f;
    files[kGtd] = qv::testing::writeGtd(gtd).substr(0, std::size_t(kHeightsStart + 8 * 10));
    EXPECT_EQ(loadFailure(files), "Invalid terrain height");
}

TEST(TerrainColor, TilesFillColumnsFromTheBottom) {
    GtdSpec gtd = qv::testing::flatGtd(65);  // 2 x 2 tiles
    DataFiles files = zone(gtd);
    // Tile i (column i / 2, row i % 2) is solid colour i; alpha 0 is stored as 255.
    std::string tct;
    for (std::uint8_t i = 0; i < 4; ++i) {
        const std::uint32_t format = i == 3 ? 0u : ntf::kA4R4G4B4;  // one WebP among them
        tct += qv::testing::writeStreamTile(solidTile(128, {std::uint8_t(17 * i), 0x11, 0x22, 0x00}, format));
    }
    files[kTct] = tct;
    TerrainData terrain;
    ASSERT_EQ(loadFailure(files, &terrain), "");
    ASSERT_EQ(terrain.colorWidth, 256);
    ASSERT_EQ(terrain.colorHeight, 256);
    ASSERT_EQ(terrain.colorPixels.size(), 256u * 256u * 4u);
    const auto pixel = [&](int x, int y) {
        const std::uint8_t* p = &terrain.colorPixels[(std::size_t(y) * 256 + std::size_t(x)) * 4];
        return std::array<std::uint8_t, 4>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(pixel(0, 255), (std::array<std::uint8_t, 4>{0, 0x11, 0x22, 0xff}));     // column 0, row 0
    EXPECT_EQ(pixel(0, 0), (std::array<std::uint8_t, 4>{17, 0x11, 0x22, 0xff}));      // column 0, row 1
    EXPECT_EQ(pixel(200, 200), (std::array<std::uint8_t, 4>{34, 0x11, 0x22, 0xff}));  // column 1, row 0
    EXPECT_EQ(pixel(255, 127), (std::array<std::uint8_t, 4>{51, 0x11, 0x22, 0xff}));  // column 1, row 1
    qv::testing::writeGroundSeed(GroundReader::ColorTiles, "four-tiles", files[kTct]);
}

TEST(TerrainColor, TileCountSizeAndTrailingBytes) {
    GtdSpec gtd = qv::testing::flatGtd(33);
    DataFiles files = zone(gtd);
    const std::string one = files[kTct];
    EXPECT_EQ(loadFailure(files), "");
    files[kTct] = one + one;
    EXPECT_EQ(loadFailure(files), "zones/test.tct: unexpected trailing bytes");
    files[kTct] = qv::testing::writeStreamTile(solidTile(64, {1, 2, 3, 4}));
    EXPECT_EQ(loadFailure(files), "TCT requires 128x128 color tiles");
    files[kTct] = one.substr(0, one.size() - 1);
    EXPECT_EQ(loadFailure(files), "Truncated texture stream zones/test.tct");
    files.erase(kTct);
    EXPECT_EQ(loadFailure(files), "Asset unavailable: zones/test.tct");
}

TEST(TerrainColor, The513SampleZoneTakes256Tiles) {
    GtdSpec gtd = qv::testing::flatGtd(513);
    DataFiles files = zone(gtd);
    TerrainData terrain;
    ASSERT_EQ(loadFailure(files, &terrain), "");
    EXPECT_EQ(terrain.colorWidth, 2048);
    EXPECT_EQ(terrain.vertices.size(), 513u * 513u);
    EXPECT_EQ(terrain.indices.size(), 512u * 512u * 6u);
    files[kTct] += '\0';
    EXPECT_EQ(loadFailure(files), "zones/test.tct: unexpected trailing bytes");
}

std::string shadowFile(std::int32_t side, float extent, bool mask = true) {
    qv::testing::BakedShadowSpec spec;
    spec.side = side;
    spec.extent = extent;
    if (mask) spec.mask.assign(std::size_t(side) * std::size_t(side), '\x80');
    return qv::testing::writeBakedShadow(spec);
}

struct BakeCase {
    const char* name;
    std::string file;
    std::string failure;
};

TEST(BakedGroundShadow, ChecksMagicSideExtentAndLength) {
    const std::string good = shadowFile(64, 128.0f);
    std::string kbs2 = good;
    kbs2[3] = '2';
    const BakeCase cases[] = {
        {"64", good, ""},
        {"4096", shadowFile(4096, 128.0f), ""},
        {"extent 0.009 over", shadowFile(64, 128.009f), ""},
        {"extent 0.009 under", shadowFile(64, 127.991f), ""},
        {"extent 0.01 over", shadowFile(64, 128.0101f), "Shadow bake dimensions"},
        {"32", shadowFile(32, 128.0f), "Shadow bake dimensions"},
        {"96", shadowFile(96, 128.0f), "Shadow bake dimensions"},
        {"0", shadowFile(0, 128.0f), "Shadow bake dimensions"},
        {"8192", shadowFile(8192, 128.0f, false), "baked ground shadow: invalid count at 4: 8192 (max 4096)"},
        {"-64", shadowFile(-64, 128.0f, false), "baked ground shadow: invalid count at 4: -64 (max 4096)"},
        {"NaN extent", shadowFile(64, std::numeric_limits<float>::quiet_NaN()), "baked ground shadow: nonfinite float"},
        {"KSB2", kbs2, "Invalid shadow bake version"},
        {"three bytes", "KSB", "baked ground shadow: truncated at 0"},
        {"short mask", good.substr(0, good.size() - 1), "baked ground shadow: truncated at 12"},
        {"byte after the mask", good + "x", "baked ground shadow: unexpected trailing bytes"},
    };
    for (const BakeCase& c : cases) {
        SCOPED_TRACE(c.name);
        StaticShadowCache shadow;
        EXPECT_EQ(errorText([&] { shadow = readBakedGroundShadow({c.file.begin(), c.file.end()}, 128.0f); }),
                  c.failure);
        if (c.file.size() < 100000) qv::testing::writeGroundSeed(GroundReader::BakedShadow, c.name, c.file);
        if (!c.failure.empty()) continue;
        EXPECT_EQ(shadow.mask.size(), std::size_t(shadow.size) * std::size_t(shadow.size));
        EXPECT_FALSE(shadow.valid);
        EXPECT_EQ(shadow.sunHour, 13.0f);
        EXPECT_EQ(shadow.quality, 0.0f);
        EXPECT_EQ(shadow.algorithmRevision, 0u);
    }
}

TEST(BakedGroundShadow, AnUnusableFileLeavesTheZoneWithoutShadow) {
    GtdSpec gtd = qv::testing::flatGtd(33);
    DataFiles files = zone(gtd);
    TerrainData terrain;
    ASSERT_EQ(loadFailure(files, &terrain), "");
    EXPECT_EQ(terrain.shadow.size, 0);
    EXPECT_EQ(terrain.shadow.sunHour, 13.0f);

    files["zones/test.shadow"] = shadowFile(64, 128.0f);
    ASSERT_EQ(loadFailure(files, &terrain), "");
    EXPECT_EQ(terrain.shadow.size, 64);
    EXPECT_EQ(terrain.shadow.extent, 128.0f);
    EXPECT_EQ(terrain.shadow.mask, std::vector<std::uint8_t>(64 * 64, 0x80));

    // Loading again replaces everything, the shadow included.
    files["zones/test.shadow"] = shadowFile(96, 128.0f);
    ASSERT_EQ(loadFailure(files, &terrain), "");
    EXPECT_EQ(terrain.shadow.size, 0);
    EXPECT_TRUE(terrain.shadow.mask.empty());
    EXPECT_EQ(terrain.shadow.sunHour, 13.0f);
}

// A 3 x 3 grid: H[x][z] = 10 x + z squared, so every triangle differs.
TerrainData smallGrid() {
    TerrainData terrain;
    terrain.size = 3;
    for (int x = 0; x < 3; ++x) {
        for (int z = 0; z < 3; ++z) terrain.heights.push_back(float(10 * x + z * z));
    }
    return terrain;
}

TEST(HeightAt, ClampsToTheGridAndFollowsTheMeshDiagonal) {
    const TerrainData terrain = smallGrid();
    const auto H = [&](int x, int z) { return terrain.heights[std::size_t(3 * x + z)]; };
    EXPECT_EQ(heightAt(terrain, 0, 0), H(0, 0));
    EXPECT_EQ(heightAt(terrain, 8, 8), H(2, 2));
    EXPECT_EQ(heightAt(terrain, -5, 1e9f), H(0, 2));
    EXPECT_EQ(heightAt(terrain, 1e9f, -1e9f), H(2, 0));
    // Even cell (0, 0): above the diagonal (fz > fx) h00 + (h01 - h00) fz + (h11 - h01) fx.
    EXPECT_FLOAT_EQ(heightAt(terrain, 1, 3), 0 + (1 - 0) * 0.75f + (11 - 1) * 0.25f);
    // Below it: h00 + (h10 - h00) fx + (h11 - h10) fz.
    EXPECT_FLOAT_EQ(heightAt(terrain, 3, 1), 0 + (10 - 0) * 0.75f + (11 - 10) * 0.25f);
    // Odd cell (0, 1): past its diagonal (fx + fz > 1) from h11, else from h00.
    EXPECT_FLOAT_EQ(heightAt(terrain, 3, 7), 14 + (4 - 14) * 0.25f + (11 - 14) * 0.25f);
    EXPECT_FLOAT_EQ(heightAt(terrain, 1, 5), 1 + (11 - 1) * 0.25f + (4 - 1) * 0.25f);
    // On each diagonal both triangles agree.
    for (float t : {0.0f, 0.3f, 0.5f, 1.0f}) {
        EXPECT_FLOAT_EQ(heightAt(terrain, 4 * t, 4 * t), (11 - 0) * t);
        EXPECT_FLOAT_EQ(heightAt(terrain, 4 * t, 4 + 4 * (1 - t)), 4 + (11 - 4) * t);
    }
}

TEST(HeightAt, RefusesSmallGridsAndNonFiniteCoordinates) {
    const TerrainData terrain = smallGrid();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    TerrainData tiny;
    tiny.size = 1;
    tiny.heights = {1};
    TerrainData hollow;  // a side without its samples
    hollow.size = 3;
    for (const auto& [grid, x, z] : {std::tuple{&terrain, nan, 0.0f}, {&terrain, 0.0f, inf}, {&terrain, -inf, 0.0f},
                                     {&tiny, 0.0f, 0.0f}, {&hollow, 1.0f, 1.0f}}) {
        EXPECT_EQ(errorText([&] { heightAt(*grid, x, z); }), "Invalid height query");
    }
}

TEST(TerrainNormal, FlatIsUpEverywhereAndSlopesUseTheirNeighbours) {
    TerrainData flat;
    flat.size = 4;
    flat.heights.assign(16, 7.0f);
    for (int x = 0; x < 4; ++x) {
        for (int z = 0; z < 4; ++z) {
            const V3 n = terrainNormalAt(flat, x, z);
            EXPECT_EQ(n.x, 0.0f);
            EXPECT_EQ(n.y, 1.0f);
            EXPECT_EQ(n.z, 0.0f);
        }
    }
    const TerrainData grid = smallGrid();
    // Inner sample: central differences over two cells; edge: one cell.
    const auto expect = [](V3 n, float dx, float dz) {
        const float length = std::sqrt(dx * dx + 1 + dz * dz);
        EXPECT_FLOAT_EQ(n.x, dx / length);
        EXPECT_FLOAT_EQ(n.y, 1 / length);
        EXPECT_FLOAT_EQ(n.z, dz / length);
    };
    expect(terrainNormalAt(grid, 1, 1), -(21 - 1) / 8.0f, -(14 - 10) / 8.0f);
    expect(terrainNormalAt(grid, 0, 2), -(14 - 4) / 4.0f, -(4 - 1) / 4.0f);
}

TEST(TerrainMesh, AlternatesTheDiagonalAndRefusesAPartialGrid) {
    TerrainData terrain = smallGrid();
    buildTerrainMesh(terrain);
    ASSERT_EQ(terrain.vertices.size(), 9u);
    EXPECT_EQ(terrain.indices, (std::vector<std::uint32_t>{0, 1, 4, 0, 4, 3,     // even (0, 0)
                                                           1, 2, 4, 2, 5, 4,     // odd (0, 1)
                                                           3, 4, 6, 4, 7, 6,     // odd (1, 0)
                                                           4, 5, 8, 4, 8, 7}));  // even (1, 1)
    const qv::render::TerrainVertex& v = terrain.vertices[5];  // sample (1, 2)
    EXPECT_EQ(v.position[0], 4.0f);
    EXPECT_EQ(v.position[1], 14.0f);
    EXPECT_EQ(v.position[2], 8.0f);
    EXPECT_EQ(v.uv[0], 0.5f);
    EXPECT_EQ(v.uv[1], 0.0f);
    terrain.heights.pop_back();
    EXPECT_EQ(errorText([&] { buildTerrainMesh(terrain); }), "Missing terrain samples");
    terrain.size = 1;
    terrain.heights = {0};
    EXPECT_EQ(errorText([&] { buildTerrainMesh(terrain); }), "Missing terrain samples");
}

}  // namespace
}  // namespace m3
