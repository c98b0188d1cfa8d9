// The detail terrain of a small zone: layers from two GTT files, their BC1
// chains, the base bitmap, the tile-layer atlas and the vertex stream; and
// each failure the loader names.

#include "render/formats/detail_terrain.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "render/formats/bc1_cache.h"
#include "testing/gamedata/ground.h"
#include "testing/gamedata/ground_seeds.h"
#include "testing/gamedata/memory_loader.h"
#include "testing/gamedata/terrain_files.h"
#include "testing/support/error_text.h"

namespace m3 {
namespace {

using qv::render::DetailVertex;
using qv::testing::DataFiles;
using qv::testing::errorText;
using qv::testing::GtdSpec;
using qv::testing::StreamTile;
using qv::testing::tileWord;
namespace ntf = qv::testing::ntf;

constexpr int kSide = 33;
constexpr const char* kGttA = "terrain/a.gtt";
constexpr const char* kGttB = "terrain/b.gtt";

StreamTile detailTile(std::uint8_t red, int side = 128) {
    return {qv::testing::solidImage(side, side, {red, 0x11, 0x22, 0xff}), ntf::kA4R4G4B4};
}

// Base image 3 x 2: texel (x, y) has red 17 * (x + 3 y).
qv::testing::BmpSpec baseSpec() {
    qv::testing::BmpSpec spec;
    spec.image.width = 3;
    spec.image.height = 2;
    spec.image.pixels.resize(3 * 2 * 4);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) spec.image.setTexel(x, y, {std::uint8_t(17 * (x + 3 * y)), 1, 2, 0});
    }
    return spec;
}

// Two GTTs (a: three tiles, with a BC1 cache of tiles 0 and 2; b: one tile),
// detail tiles a0, a2 and b0, and one tile layer at cell (1, 2).
struct Zone {
    GtdSpec gtd = qv::testing::flatGtd(kSide);
    std::vector<StreamTile> a = {detailTile(0x11), detailTile(0x22), detailTile(0x33)};
    std::vector<StreamTile> b = {detailTile(0x44)};
    qv::testing::BmpSpec base = baseSpec();
    qv::testing::TltSpec tlt = qv::testing::emptyTlt(kSide);

    Zone() {
        gtd.gttNames = {kGttA, kGttB};
        gtd.tiles = {{0, 0}, {0, 2}, {1, 0}};
        gtd.tail = "lights";
        for (std::size_t i = 0; i < gtd.heights.size(); ++i) gtd.heights[i] = float(i % 7);
        set(4, 6, tileWord(true, 5, 2, 1, 2));    // even cell: layers 1 and 2
        set(4, 7, tileWord(true, 3, 6, 0, 900));  // odd cell: layer 0, no second
        tlt.records = {{{{1, 2, {qv::testing::solidImage(32, 32, {0x55, 0, 0, 0xff}), ntf::kA4R4G4B4}}}, {}, {}}};
        tlt.patchRecords[0] = 0;
    }
    void set(int x, int z, std::uint32_t word) { gtd.tileWords[std::size_t(x) * kSide + std::size_t(z)] = word; }

    DataFiles files() const {
        qv::testing::Bc1CacheSpec cache;
        cache.gttDigest = qv::testing::gttCacheDigest(a);
        cache.records = {std::string(kBc1TileBytes, 'A'), std::nullopt, std::string(kBc1TileBytes, 'C')};
        return {{"zones/vezezoz.gtd", qv::testing::writeGtd(gtd)},
                {kGttA, qv::testing::writeTileBundle(a)},
                {kGttB, qv::testing::writeTileBundle(b)},
                {std::string(kBc1CacheFolder) + kGttA, qv::testing::writeBc1Cache(cache)},
                {"misc/terrain_base.bmp", qv::testing::writeBmp(base)},
                {"zones/vezezoz.tlt", qv::testing::writeTlt(tlt)}};
    }

    TerrainData terrain() const {
        TerrainData terrain;
        terrain.size = kSide;
        terrain.heights = gtd.heights;
        terrain.tileWords = gtd.tileWords;
        return terrain;
    }
};

std::string loadFailure(const Zone& zone, const DataFiles& files, TerrainData* out = nullptr,
                        const ResourceWarning& warning = {}) {
    TerrainData local = zone.terrain();
    TerrainData& terrain = out ? (*out = zone.terrain()) : local;
    return errorText([&] { loadDetailTerrain(terrain, qv::testing::memoryLoader(files), warning); });
}

const DetailVertex* cellVertices(const TerrainData& terrain, int x, int z) {
    return &terrain.detailVertices[(std::size_t(x) * (kSide - 1) + std::size_t(z)) * 6];
}

std::array<float, 2> uv(const float* pair) { return {pair[0], pair[1]}; }

TEST(DetailTerrain, LayersCachesBaseAtlasAndVertices) {
    const Zone zone;
    const DataFiles files = zone.files();
    TerrainData terrain;
    ASSERT_EQ(loadFailure(zone, files, &terrain), "");

    ASSERT_EQ(terrain.detailTextures.size(), 3u);
    EXPECT_EQ(terrain.detailTextures[1].pixels[0], 0x33);  // a2
    EXPECT_EQ(terrain.detailTextures[2].pixels[0], 0x44);  // b0
    ASSERT_EQ(terrain.detailSources.size(), 3u);
    EXPECT_EQ(terrain.detailSources[1].gttName, kGttA);
    EXPECT_EQ(terrain.detailSources[1].tile, 2);
    EXPECT_EQ(terrain.detailSources[1].layer, 1);
    EXPECT_EQ(terrain.detailSources[2].gttName, kGttB);
    ASSERT_EQ(terrain.detailBc1.size(), 3u);
    ASSERT_NE(terrain.detailBc1[0], nullptr);
    EXPECT_EQ((*terrain.detailBc1[0])[0], 'A');
    ASSERT_NE(terrain.detailBc1[1], nullptr);
    EXPECT_EQ((*terrain.detailBc1[1])[0], 'C');
    EXPECT_EQ(terrain.detailBc1[2], nullptr);  // b has no cache
    EXPECT_EQ(terrain.detailTailOffset, std::int64_t(files.at("zones/vezezoz.gtd").size() - 6));

    EXPECT_EQ(terrain.baseWidth, 3);
    EXPECT_EQ(terrain.baseHeight, 2);
    // Stored bottom-up, read top row first; red, green, blue from B, G, R; alpha 255.
    EXPECT_EQ(terrain.basePixels, (std::vector<std::uint8_t>{0, 1, 2, 255, 17, 1, 2, 255, 34, 1, 2, 255,  //
                                                             51, 1, 2, 255, 68, 1, 2, 255, 85, 1, 2, 255}));

    EXPECT_EQ(terrain.atlasTileCount, 1);
    EXPECT_EQ(terrain.atlasWidth, 64);
    EXPECT_EQ(terrain.atlasPixels[(std::size_t(9) * 64 + 37) * 4], 0x55);  // tile 1 at (32, 0)
    EXPECT_EQ(terrain.atlasPixels[(std::size_t(9) * 64 + 5) * 4 + 3], 0);  // tile 0: transparent

    ASSERT_EQ(terrain.detailVertices.size(), std::size_t(kSide - 1) * (kSide - 1) * 6);
    // Even cell (4, 6): c0, c1, c2, c0, c2, c3 with orientations 5 and 2.
    const DetailVertex* even = cellVertices(terrain, 4, 6);
    EXPECT_EQ(even[0].firstLayer, 1.0f);
    EXPECT_EQ(even[0].secondLayer, 2.0f);
    EXPECT_EQ(uv(even[0].firstUv), (std::array<float, 2>{1, 0}));   // orientation 5, c0
    EXPECT_EQ(uv(even[2].firstUv), (std::array<float, 2>{0, 1}));   // c2
    EXPECT_EQ(uv(even[5].firstUv), (std::array<float, 2>{1, 1}));   // c3
    EXPECT_EQ(uv(even[1].secondUv), (std::array<float, 2>{1, 1}));  // orientation 2, c1
    EXPECT_EQ(even[2].position[0], 20.0f);  // c2 = (5, 7)
    EXPECT_EQ(even[2].position[2], 28.0f);
    EXPECT_EQ(even[2].position[1], zone.gtd.heights[5 * kSide + 7]);
    EXPECT_EQ(uv(even[2].baseUv), (std::array<float, 2>{5.0f / 32, 1 - 7.0f / 32}));
    // Odd cell (4, 7): c0, c1, c3, c1, c2, c3; its second tile is past the table.
    const DetailVertex* odd = cellVertices(terrain, 4, 7);
    EXPECT_EQ(odd[0].firstLayer, 0.0f);
    EXPECT_EQ(odd[0].secondLayer, -1.0f);
    EXPECT_EQ(uv(odd[2].firstUv), (std::array<float, 2>{0, 1}));  // orientation 3, c3
    EXPECT_EQ(uv(odd[4].firstUv), (std::array<float, 2>{1, 1}));  // c2
    EXPECT_EQ(odd[2].position[0], 20.0f);                          // c3 = (5, 7)
    EXPECT_EQ(odd[2].position[2], 28.0f);
    // Cell (1, 2) has tile layer 1: column 1, row 0 of a 2-tile-wide atlas,
    // one pixel inside the tile on every side.
    const DetailVertex* layered = cellVertices(terrain, 1, 2);
    EXPECT_EQ(uv(layered[0].atlasUv), (std::array<float, 2>{33.0f / 64, 31.0f / 64}));  // c0
    EXPECT_EQ(uv(layered[4].atlasUv), (std::array<float, 2>{63.0f / 64, 1.0f / 64}));   // odd cell: c2
    EXPECT_EQ(uv(layered[2].atlasUv), (std::array<float, 2>{63.0f / 64, 31.0f / 64}));  // c3
    const DetailVertex* plain = cellVertices(terrain, 0, 0);
    EXPECT_EQ(uv(plain[0].atlasUv), (std::array<float, 2>{1.0f / 64, 31.0f / 64}));
    EXPECT_EQ(plain[0].firstLayer, -1.0f);
    EXPECT_EQ(uv(plain[0].firstUv), (std::array<float, 2>{0, 0}));
    EXPECT_EQ(plain[0].normal[1] > 0.0f, true);
    qv::testing::writeGroundSeed(qv::testing::GroundReader::DetailTiles, "gtt-a", files.at(kGttA));
}

// The orientation table, corner by corner.
TEST(DetailTerrain, EveryUvOrientation) {
    Zone zone;
    for (std::uint32_t o = 0; o < 8; ++o) zone.set(10, int(2 * o), tileWord(true, o, 7 - o, 0, 1));
    TerrainData terrain;
    ASSERT_EQ(loadFailure(zone, zone.files(), &terrain), "");
    for (std::uint32_t o = 0; o < 8; ++o) {
        const DetailVertex* v = cellVertices(terrain, 10, int(2 * o));  // even cells: c0 c1 c2 _ _ c3
        const DetailVertex* corners[4] = {&v[0], &v[1], &v[2], &v[5]};
        for (std::size_t c = 0; c < 4; ++c) {
            EXPECT_EQ(uv(corners[c]->firstUv), qv::testing::detailUvs(o)[c]) << o << c;
            EXPECT_EQ(uv(corners[c]->secondUv), qv::testing::detailUvs(7 - o)[c]) << o << c;
        }
    }
    // Orientation 0 maps c0 to (0, 1) and c2 to (1, 0).
    EXPECT_EQ(uv(cellVertices(terrain, 10, 0)[0].firstUv), (std::array<float, 2>{0, 1}));
    EXPECT_EQ(uv(cellVertices(terrain, 10, 0)[2].firstUv), (std::array<float, 2>{1, 0}));
}

TEST(DetailTerrain, NoTilesMeansNoDetailAnywhere) {
    Zone zone;
    zone.gtd.gttNames.clear();
    zone.gtd.tiles.clear();
    TerrainData terrain;
    ASSERT_EQ(loadFailure(zone, zone.files(), &terrain), "");
    EXPECT_TRUE(terrain.detailTextures.empty());
    EXPECT_TRUE(terrain.detailSources.empty());
    EXPECT_TRUE(terrain.detailBc1.empty());
    for (const DetailVertex& v : terrain.detailVertices) {
        ASSERT_EQ(v.firstLayer, -1.0f);
        ASSERT_EQ(v.secondLayer, -1.0f);
        ASSERT_EQ(uv(v.firstUv), (std::array<float, 2>{0, 0}));
        ASSERT_EQ(uv(v.secondUv), (std::array<float, 2>{0, 0}));
    }
}

TEST(DetailTerrain, EachGttIsReadOnceAndItsTilesAreConsecutiveLayers) {
    Zone zone;
    zone.gtd.tiles = {{1, 0}, {0, 1}, {0, 1}, {0, 2}};
    const DataFiles files = zone.files();
    std::map<std::string, int> reads;
    const AssetLoader inner = qv::testing::memoryLoader(files);
    const AssetLoader counting = [&](const std::string& path) {
        ++reads[path];
        return inner(path);
    };
    TerrainData terrain = zone.terrain();
    loadDetailTerrain(terrain, counting, {});
    EXPECT_EQ(reads[kGttA], 1);
    EXPECT_EQ(reads[kGttB], 1);
    EXPECT_EQ(reads[std::string(kBc1CacheFolder) + kGttA], 1);
    ASSERT_EQ(terrain.detailSources.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(terrain.detailSources[std::size_t(i)].layer, i);
    EXPECT_EQ(terrain.detailTextures[2].pixels[0], 0x22);
    EXPECT_EQ(terrain.detailBc1[1], nullptr);  // a1 has no chain
    ASSERT_NE(terrain.detailBc1[3], nullptr);
    EXPECT_EQ((*terrain.detailBc1[3])[0], 'C');
}

TEST(DetailTerrain, AMissingGttIsTolerableOnlyWithAWarning) {
    Zone zone;
    DataFiles files = zone.files();
    files.erase(kGttA);
    std::vector<std::string> warnings;
    TerrainData terrain;
    ASSERT_EQ(loadFailure(zone, files, &terrain, [&](const std::string& m) { warnings.push_back(m); }), "");
    EXPECT_EQ(warnings, std::vector<std::string>{"Asset unavailable: terrain/a.gtt"});
    ASSERT_EQ(terrain.detailSources.size(), 3u);
    EXPECT_EQ(terrain.detailSources[0].layer, -1);
    EXPECT_EQ(terrain.detailSources[1].layer, -1);
    EXPECT_EQ(terrain.detailSources[1].gttName, kGttA);
    EXPECT_EQ(terrain.detailSources[2].layer, 0);
    EXPECT_EQ(terrain.detailTextures.size(), 1u);
    EXPECT_EQ(terrain.detailBc1.size(), 1u);
    // Cell (4, 6) names a2 first: drawn without detail. Cell (4, 7) names a0.
    EXPECT_EQ(cellVertices(terrain, 4, 6)[0].firstLayer, -1.0f);
    EXPECT_EQ(cellVertices(terrain, 4, 6)[0].secondLayer, -1.0f);
    EXPECT_EQ(uv(cellVertices(terrain, 4, 6)[0].firstUv), (std::array<float, 2>{0, 0}));

    EXPECT_EQ(loadFailure(zone, files), "Asset unavailable: terrain/a.gtt");
}

struct Failure {
    const char* name;
    std::function<void(Zone&)> zone;                        // before the files are written
    std::function<void(DataFiles&, TerrainData&)> files = {};  // after
    std::string message = {};
};

void putI32(std::string& file, std::size_t at, std::int32_t value) { std::memcpy(&file[at], &value, 4); }

TEST(DetailTerrain, EveryNamedFailure) {
    const std::size_t gttB = qv::testing::writeTileBundle(Zone().b).size();
    const auto none = [](Zone&) {};
    const Failure failures[] = {
        {"side 34", none, [](DataFiles&, TerrainData& t) { t.size = 34; }, "Invalid detail terrain size"},
        {"side 521", none, [](DataFiles&, TerrainData& t) { t.size = 521; }, "Invalid detail terrain size"},
        {"record without its samples", none, [](DataFiles&, TerrainData& t) { t.tileWords.pop_back(); },
         "Missing terrain samples"},
        {"GTD of another side", none,
         [](DataFiles& f, TerrainData&) { f["zones/vezezoz.gtd"] = qv::testing::writeGtd(qv::testing::flatGtd(65)); },
         "GTD detail header mismatch"},
        {"tile 256", [](Zone& z) { z.gtd.tiles[1].tile = 256; }, {}, "Invalid GTD tile source"},
        {"tile -1", [](Zone& z) { z.gtd.tiles[1].tile = -1; }, {}, "Invalid GTD tile source"},
        {"source 2", [](Zone& z) { z.gtd.tiles[2].source = 2; }, {}, "Invalid GTD tile source"},
        {"tile 3 of three", [](Zone& z) { z.gtd.tiles[1].tile = 3; }, {}, "Missing GTT tile"},
        {"64 x 64 tile", [](Zone& z) { z.b[0] = detailTile(1, 64); }, {}, "Terrain array requires 128x128 tiles"},
        {"two bytes after a GTT's tiles", none, [](DataFiles& f, TerrainData&) { f[kGttB] += std::string(2, '\0'); },
         "terrain/b.gtt: truncated at " + std::to_string(gttB)},
        {"orientation 8 on a detailed cell", [](Zone& z) { z.set(3, 3, tileWord(true, 8, 0, 0, 0)); }, {},
         "Invalid terrain UV orientation"},
        {"orientation 16 of the second layer", [](Zone& z) { z.set(3, 3, tileWord(true, 0, 16, 0, 0)); }, {},
         "Invalid terrain UV orientation"},
        // Flagged, but its first tile is past the table: no detail, no check.
        {"flagged past the table", [](Zone& z) { z.set(3, 3, tileWord(true, 31, 31, 3, 0)); }},
        {"bitmap signature", [](Zone& z) { z.base.signature = "MB"; }, {}, "Invalid terrain base BMP"},
        {"bitmap header 39", [](Zone& z) { z.base.headerSize = 39; }, {}, "Unsupported BMP header"},
        {"bitmap height 0", [](Zone& z) { z.base.heightField = 0; }, {}, "BMP height"},
        {"bitmap height -4097", [](Zone& z) { z.base.heightField = -4097; }, {}, "BMP height"},
        {"bitmap width 4097", none,
         [](DataFiles& f, TerrainData&) { putI32(f["misc/terrain_base.bmp"], 18, 4097); },
         "terrain_base.bmp: invalid count at 18: 4097 (max 4096)"},
        {"bitmap of 32 bits", [](Zone& z) { z.base.bitsPerPixel = 32; }, {},
         "Terrain base requires uncompressed RGB24 BMP"},
        {"bitmap of two planes", [](Zone& z) { z.base.planes = 2; }, {},
         "Terrain base requires uncompressed RGB24 BMP"},
        {"compressed bitmap", [](Zone& z) { z.base.compression = 1; }, {},
         "Terrain base requires uncompressed RGB24 BMP"},
        // Bottom-up: the first row read is the third, past the two stored.
        {"bitmap higher than its rows", [](Zone& z) { z.base.heightField = 3; }, {},
         "terrain_base.bmp: truncated at " + std::to_string(54 + 2 * 12)},
        {"bitmap rows past the file", none,
         [](DataFiles& f, TerrainData&) { putI32(f["misc/terrain_base.bmp"], 10, 90000); },
         "terrain_base.bmp: truncated at " + std::to_string(90000 + 12)},
        {"tile layer version", [](Zone& z) { z.tlt.version = 2; }, {},
         "zones/vezezoz.tlt: neither plain-v0 nor own asset-codec-v0 is valid; plain=[zones/vezezoz.tlt: unsupported "
         "TLT version]; decoded=[TLT codec key not installed]"},
        {"no tile layer file", none, [](DataFiles& f, TerrainData&) { f.erase("zones/vezezoz.tlt"); },
         "Asset unavailable: zones/vezezoz.tlt"},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.name);
        Zone zone;
        f.zone(zone);
        DataFiles files = zone.files();
        TerrainData terrain = zone.terrain();
        if (f.files) f.files(files, terrain);
        EXPECT_EQ(errorText([&] { loadDetailTerrain(terrain, qv::testing::memoryLoader(files), {}); }), f.message);
        if (std::string(f.name).starts_with("bitmap")) {
            qv::testing::writeGroundSeed(qv::testing::GroundReader::TerrainBase, f.name, files["misc/terrain_base.bmp"]);
        }
    }
}

TEST(DetailTerrain, TopDownBitmapsKeepTheirRowOrder) {
    Zone zone;
    zone.base.bottomUp = false;
    TerrainData terrain;
    ASSERT_EQ(loadFailure(zone, zone.files(), &terrain), "");
    EXPECT_EQ(terrain.baseHeight, 2);
    EXPECT_EQ(terrain.basePixels[0], 0);
    EXPECT_EQ(terrain.basePixels[3 * 4], 51);
}

}  // namespace
}  // namespace m3
