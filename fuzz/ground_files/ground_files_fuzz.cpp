#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "render/formats/baked_shadow.h"
#include "render/formats/bc1_cache.h"
#include "render/formats/detail_terrain.h"
#include "render/formats/format_settings.h"
#include "render/formats/gtd.h"
#include "render/formats/static_shadow_cache.h"
#include "render/formats/terrain.h"
#include "render/formats/terrain_grass.h"
#include "render/formats/textures.h"
#include "render/formats/tile_layers.h"
#include "testing/gamedata/ground_seeds.h"
#include "testing/gamedata/memory_loader.h"
#include "testing/gamedata/terrain_files.h"

namespace {

using qv::testing::DataFiles;
using qv::testing::GroundReader;

void installKeys() {
    static const bool installed = [] {
        m3::FormatSettings settings;
        settings.textureKey = m3::AssetKey{0x3c, 0x11, 0x9a, 0x04, 0xe7, 0x52, 0x68, 0xbd,
                                           0x0f, 0x21, 0x77, 0xc9, 0x5e, 0x80, 0x16, 0xa3};
        settings.tileLayerKey = m3::AssetKey{9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 11, 22, 33, 44, 55, 66};
        m3::installFormatSettings(settings);
        return true;
    }();
    (void)installed;
}

void require(bool condition) {
    if (!condition) __builtin_trap();
}

// A 33-sample zone around the input: a flat GTD whose table names the fixture
// GTT, one grey colour tile, a base image and an empty tile layer file.
DataFiles fixtureZone() {
    qv::testing::GtdSpec gtd = qv::testing::flatGtd(33);
    gtd.gttNames = {qv::testing::kFixtureGtt};
    gtd.tiles = {{0, 0}, {0, 1}};
    gtd.tileWords.assign(gtd.heights.size(), qv::testing::tileWord(true, 1, 2, 0, 1));
    gtd.tail = "tail";
    qv::testing::BmpSpec base;
    base.image = qv::testing::solidImage(4, 4, {1, 2, 3, 255});
    const qv::testing::StreamTile colour{qv::testing::solidImage(128, 128, {9, 9, 9, 255}), 0};
    const qv::testing::StreamTile detail{qv::testing::solidImage(128, 128, {7, 7, 7, 255}), 0};
    return {{"zones/vezezoz.gtd", qv::testing::writeGtd(gtd)},
            {"zones/vezezoz.tct", qv::testing::writeStreamTile(colour)},
            {qv::testing::kFixtureGtt, qv::testing::writeTileBundle({detail, detail})},
            {"misc/terrain_base.bmp", qv::testing::writeBmp(base)},
            {"zones/vezezoz.tlt", qv::testing::writeTlt(qv::testing::emptyTlt(33))}};
}

// A loaded terrain is whole: every list has the size its side gives it.
void checkTerrain(const m3::TerrainData& terrain) {
    const std::size_t n = std::size_t(terrain.size);
    require(terrain.heights.size() == n * n && terrain.tileWords.size() == n * n);
    require(terrain.colorPixels.size() == std::size_t(terrain.colorWidth) * std::size_t(terrain.colorHeight) * 4);
    (void)m3::heightAt(terrain, 17.0f, 100.0f);
}

void loadZone(const DataFiles& files, bool detail) {
    m3::TerrainData terrain;
    const m3::AssetLoader loader = qv::testing::memoryLoader(files);
    m3::loadTerrainTct(terrain, loader, "zones/vezezoz.gtd", "zones/vezezoz.tct");
    checkTerrain(terrain);
    if (!detail) return;
    m3::loadDetailTerrain(terrain, loader, [](const std::string&) {});
    require(terrain.detailVertices.size() == 32 * 32 * 6);
    require(terrain.detailBc1.size() == terrain.detailTextures.size());
    require(terrain.basePixels.size() == std::size_t(terrain.baseWidth) * std::size_t(terrain.baseHeight) * 4);
}

void run(GroundReader reader, std::vector<std::uint8_t> file) {
    static const DataFiles zone = fixtureZone();
    switch (reader) {
        case GroundReader::Heights: {
            m3::ByteReader bytes(std::move(file), "fuzz.gtd");
            m3::TerrainData terrain;
            m3::readTerrainHeights(terrain, bytes);
            require(terrain.heights.size() == std::size_t(terrain.size) * std::size_t(terrain.size));
            break;
        }
        case GroundReader::DetailTable: {
            const m3::AssetLoader loader =
                qv::testing::memoryLoader({{"zones/fuzz.gtd", std::string(file.begin(), file.end())}});
            const std::vector<std::string> names = m3::listGttFiles(loader, "zones/fuzz.gtd");
            require(names.size() <= m3::kMaxDetailSources);
            require(std::uint64_t(m3::gtdTailOffset(loader, "zones/fuzz.gtd")) <= file.size());
            break;
        }
        case GroundReader::ColorTiles: {
            DataFiles files = zone;
            files["zones/vezezoz.tct"] = std::string(file.begin(), file.end());
            loadZone(files, false);
            break;
        }
        case GroundReader::DetailTiles: {
            DataFiles files = zone;
            files[qv::testing::kFixtureGtt] = std::string(file.begin(), file.end());
            loadZone(files, true);
            break;
        }
        case GroundReader::TileLayers: {
            const m3::TileLayerAtlas atlas = m3::loadTileLayers(std::move(file), "fuzz.tlt", 33);
            require(atlas.pixels.size() == std::size_t(atlas.width) * std::size_t(atlas.height) * 4);
            require(atlas.width <= 4096 && atlas.cellTiles.size() == 33 * 33);
            break;
        }
        case GroundReader::Bc1Cache: {
            static const std::string gtt = qv::testing::fixtureGtt();
            m3::ByteReader bytes(std::vector<std::uint8_t>(gtt.begin(), gtt.end()), qv::testing::kFixtureGtt);
            std::int32_t textures = 0;
            for (; bytes.remaining() != 0; ++textures) {
                m3::TextureImage image;
                m3::readStreamTexture(image, bytes);
            }
            const std::vector<qv::render::SharedBytes> entries = m3::loadBc1TerrainCache(
                qv::testing::memoryLoader({{std::string(m3::kBc1CacheFolder) + qv::testing::kFixtureGtt,
                                            std::string(file.begin(), file.end())}}),
                qv::testing::kFixtureGtt, bytes, textures);
            require(entries.empty() || entries.size() == std::size_t(textures));
            for (const qv::render::SharedBytes& entry : entries) require(!entry || entry->size() == m3::kBc1TileBytes);
            break;
        }
        case GroundReader::BakedShadow: {
            const m3::StaticShadowCache shadow = m3::readBakedGroundShadow(std::move(file), 128.0f);
            require(!shadow.valid && shadow.mask.size() == std::size_t(shadow.size) * std::size_t(shadow.size));
            break;
        }
        case GroundReader::StaticShadow: {
            m3::ShadowSourceGraph graph;
            graph.sources["zones/vezezoz.gtd"].fill(1);
            graph.sources["zones/vezezoz.tct"].fill(2);
            const m3::StaticShadowCache cache = m3::readStaticShadowCache(std::move(file), 512.0f, "vezezoz", graph.digest());
            require(cache.valid && cache.mask.size() == 4096u * 4096u);
            break;
        }
        case GroundReader::GrassMetadata: {
            static const m3::TerrainData terrain = qv::testing::fixtureTerrain();
            const auto grass = m3::loadTerrainGrass(
                terrain, qv::testing::memoryLoader({{m3::kTerrainGrassPath, std::string(file.begin(), file.end())}}),
                qv::testing::kFixtureZone, [] {});
            require(!grass || (grass->side == 33 && !grass->blocks.empty()));
            break;
        }
        case GroundReader::TerrainBase: {
            DataFiles files = zone;
            files["misc/terrain_base.bmp"] = std::string(file.begin(), file.end());
            loadZone(files, true);
            break;
        }
        case GroundReader::Count:
            break;
    }
}

}  // namespace

// The first byte picks the reader (GroundReader, modulo their number); the
// rest is the file. Readers fail only with std::runtime_error.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    installKeys();
    const auto reader = GroundReader(data[0] % std::uint8_t(GroundReader::Count));
    try {
        run(reader, std::vector<std::uint8_t>(data + 1, data + size));
    } catch (const std::runtime_error&) {
    }
    return 0;
}
