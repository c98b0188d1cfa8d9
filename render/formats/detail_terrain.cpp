#include "render/formats/detail_terrain.h"

#include <cstring>
#include <map>
#include <stdexcept>

#include "render/formats/bc1_cache.h"
#include "render/formats/byte_reader.h"
#include "render/formats/gtd.h"
#include "render/formats/terrain.h"
#include "render/formats/textures.h"
#include "render/formats/tile_layers.h"

namespace m3 {
namespace {

using qv::render::DetailSource;
using qv::render::DetailVertex;
using qv::render::SharedBytes;

constexpr std::int32_t kDetailTileSide = 128;
constexpr std::int32_t kMaxGttTile = 255;

// The terrain base bitmap: "BM", 8 skipped bytes, then these little-endian
// fields; rows of 3 * W bytes (blue, green, red) padded to 4.
constexpr std::int32_t kMaxBmpField = 100000;
constexpr std::int32_t kMinBmpHeader = 40;
constexpr std::int32_t kMaxBmpSide = 4096;

// Tile word bits (one word per sample; the cell whose lowest corner it is).
constexpr std::uint32_t kHasDetail = 1u;
constexpr std::uint32_t kOrientationsAbove7 = 1u << 4 | 1u << 5 | 1u << 9 | 1u << 10;
std::uint32_t firstOrientation(std::uint32_t word) { return word >> 1 & 31; }
std::uint32_t secondOrientation(std::uint32_t word) { return word >> 6 & 31; }
std::uint32_t firstTile(std::uint32_t word) { return word >> 11 & 1023; }
std::uint32_t secondTile(std::uint32_t word) { return word >> 21 & 1023; }

// (u, v) of corners c0 ... c3 for each detail UV orientation.
constexpr float kOrientationUv[8][4][2] = {
    {{0, 1}, {0, 0}, {1, 0}, {1, 1}}, {{1, 1}, {0, 1}, {0, 0}, {1, 0}}, {{1, 0}, {1, 1}, {0, 1}, {0, 0}},
    {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{1, 1}, {1, 0}, {0, 0}, {0, 1}}, {{1, 0}, {0, 0}, {0, 1}, {1, 1}},
    {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {{0, 1}, {1, 1}, {1, 0}, {0, 0}},
};

// A GTT file as the detail loader keeps it during one call.
struct GttSource {
    bool read = false;
    bool failed = false;
    std::vector<TextureImage> textures;
    std::vector<SharedBytes> bc1;
};

void readGtt(GttSource& source, const std::string& path, const AssetLoader& loader, const ResourceWarning& warning) {
    source.read = true;
    std::vector<std::uint8_t> bytes;
    try {
        bytes = loader(path);
    } catch (const std::exception& failure) {
        if (!warning) throw;
        warning(failure.what());
        source.failed = true;
        return;
    }
    ByteReader reader(std::move(bytes), path);
    while (reader.remaining() != 0) readStreamTexture(source.textures.emplace_back(), reader);
    source.bc1 = loadBc1TerrainCache(loader, path, reader, std::int32_t(source.textures.size()));
}

// Reads the tile table and fills the detail layers; returns the layer of each
// detail tile number.
std::vector<std::int32_t> readDetailLayers(TerrainData& terrain, ByteReader& reader, const AssetLoader& loader,
                                           const ResourceWarning& warning) {
    std::int32_t tiles = 0;
    std::int32_t sourceCount = 0;
    readGtdDetailTable(reader, terrain.size, tiles, sourceCount);
    std::vector<std::string> names;
    names.reserve(std::size_t(sourceCount));
    for (std::int32_t i = 0; i < sourceCount; ++i) names.push_back(readGttName(reader));
    terrain.detailTextures.clear();
    terrain.detailSources.clear();
    terrain.detailBc1.clear();
    terrain.detailBc1.reserve(std::size_t(tiles));
    terrain.grass.reset();
    std::vector<GttSource> sources(static_cast<std::size_t>(sourceCount));
    std::vector<std::int32_t> layers(std::size_t(tiles), -1);
    for (std::int32_t entry = 0; entry < tiles; ++entry) {
        const std::int32_t sourceIndex = reader.i16le();
        const std::int32_t tile = reader.i16le();
        if (sourceIndex < 0 || sourceIndex >= sourceCount || tile < 0 || tile > kMaxGttTile) {
            throw std::runtime_error("Invalid GTD tile source");
        }
        const std::string& name = names[std::size_t(sourceIndex)];
        GttSource& source = sources[std::size_t(sourceIndex)];
        if (!source.read) readGtt(source, name, loader, warning);
        if (source.failed) {
            terrain.detailSources.push_back({name, tile, -1});
            continue;
        }
        if (std::size_t(tile) >= source.textures.size()) throw std::runtime_error("Missing GTT tile");
        const std::int32_t layer = std::int32_t(terrain.detailTextures.size());
        terrain.detailSources.push_back({name, tile, layer});
        layers[std::size_t(entry)] = layer;
        terrain.detailTextures.push_back(source.textures[std::size_t(tile)]);
        terrain.detailBc1.push_back(source.bc1.empty() ? nullptr : source.bc1[std::size_t(tile)]);
        const TextureImage& added = terrain.detailTextures.back();
        if (added.width != kDetailTileSide || added.height != kDetailTileSide) {
            throw std::runtime_error("Terrain array requires 128x128 tiles");
        }
    }
    return layers;
}

void readTerrainBase(TerrainData& terrain, const AssetLoader& loader) {
    ByteReader reader(loader(kTerrainBasePath), "terrain_base.bmp");
    if (std::memcmp(reader.bytes(2).data(), "BM", 2) != 0) throw std::runtime_error("Invalid terrain base BMP");
    reader.skip(8);
    const std::int32_t pixelOffset = qv::core::readCount(reader, kMaxBmpField);
    if (qv::core::readCount(reader, kMaxBmpField) < kMinBmpHeader) throw std::runtime_error("Unsupported BMP header");
    const std::int32_t width = qv::core::readCount(reader, kMaxBmpSide);
    const std::int32_t height = reader.i32le();
    if (height == 0 || height < -kMaxBmpSide || height > kMaxBmpSide) throw std::runtime_error("BMP height");
    const char* const notRgb24 = "Terrain base requires uncompressed RGB24 BMP";
    if (readU16(reader) != 1) throw std::runtime_error(notRgb24);
    if (readU16(reader) != 24) throw std::runtime_error(notRgb24);
    if (qv::core::readCount(reader, kMaxBmpField) != 0) throw std::runtime_error(notRgb24);

    const std::int32_t rows = height < 0 ? -height : height;
    const std::uint64_t rowBytes = 3 * std::uint64_t(width);
    const std::uint64_t stride = (rowBytes + 3) & ~std::uint64_t(3);
    terrain.baseWidth = width;
    terrain.baseHeight = rows;
    terrain.basePixels.assign(std::size_t(width) * std::size_t(rows) * 4, 0);
    std::uint8_t* out = terrain.basePixels.data();
    for (std::int32_t j = 0; j < rows; ++j) {
        const std::int32_t fileRow = height < 0 ? j : rows - 1 - j;
        const std::uint64_t at = std::uint64_t(pixelOffset) + std::uint64_t(fileRow) * stride;
        if (at > reader.size()) reader.fail({qv::core::ByteFault::kTruncated, at, rowBytes});
        reader.seek(at);
        const std::uint8_t* in = reader.bytes(rowBytes).data();
        for (std::int32_t x = 0; x < width; ++x, in += 3, out += 4) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = 255;
        }
    }
}

std::vector<std::int32_t> readTileLayerAtlas(TerrainData& terrain, const AssetLoader& loader,
                                             std::int32_t& tilesPerRow) {
    TileLayerAtlas atlas = loadTileLayers(loader(kTileLayerPath), kTileLayerPath, terrain.size);
    terrain.atlasWidth = atlas.width;
    terrain.atlasHeight = atlas.height;
    terrain.atlasPixels = std::move(atlas.pixels);
    terrain.atlasSource = std::move(atlas.source);
    terrain.atlasTileCount = atlas.tileCount;
    tilesPerRow = atlas.tilesPerRow;
    return std::move(atlas.cellTiles);
}

struct CellLayers {
    std::int32_t first = -1;
    std::int32_t second = -1;
    std::uint32_t firstOrientation = 0;
    std::uint32_t secondOrientation = 0;
};

CellLayers cellLayers(std::uint32_t word, const std::vector<std::int32_t>& layers) {
    CellLayers cell;
    const std::size_t tiles = layers.size();
    if (!(word & kHasDetail) || firstTile(word) >= tiles) return cell;
    if (word & kOrientationsAbove7) throw std::runtime_error("Invalid terrain UV orientation");
    cell.first = layers[firstTile(word)];
    if (cell.first < 0) return cell;  // its GTT failed: drawn without detail
    cell.second = secondTile(word) < tiles ? layers[secondTile(word)] : -1;
    cell.firstOrientation = firstOrientation(word);
    cell.secondOrientation = secondOrientation(word);
    return cell;
}

void buildDetailVertices(TerrainData& terrain, const std::vector<std::int32_t>& layers,
                         const std::vector<std::int32_t>& cellTiles, std::int32_t tilesPerRow) {
    const std::int32_t n = terrain.size;
    const float last = float(n - 1);
    const float atlasSide = float(terrain.atlasWidth);
    terrain.detailVertices.clear();
    terrain.detailVertices.reserve(std::size_t(n - 1) * std::size_t(n - 1) * 6);
    for (std::int32_t ix = 0; ix + 1 < n; ++ix) {
        for (std::int32_t iz = 0; iz + 1 < n; ++iz) {
            const std::size_t cellIndex = std::size_t(ix) * std::size_t(n) + std::size_t(iz);
            const CellLayers cell = cellLayers(terrain.tileWords[cellIndex], layers);
            const std::int32_t tile = cellTiles[cellIndex];
            const float column = float(32 * (tile % tilesPerRow));
            const float row = float(32 * (tile / tilesPerRow));
            const std::int32_t cornerX[4] = {ix, ix, ix + 1, ix + 1};
            const std::int32_t cornerZ[4] = {iz, iz + 1, iz + 1, iz};
            DetailVertex corners[4];
            for (int c = 0; c < 4; ++c) {
                DetailVertex& v = corners[c];
                const std::int32_t x = cornerX[c];
                const std::int32_t z = cornerZ[c];
                v.position[0] = 4.0f * float(x);
                v.position[1] = terrain.heights[std::size_t(x) * std::size_t(n) + std::size_t(z)];
                v.position[2] = 4.0f * float(z);
                const V3 normal = terrainNormalAt(terrain, x, z);
                v.normal[0] = normal.x;
                v.normal[1] = normal.y;
                v.normal[2] = normal.z;
                if (cell.first >= 0) {
                    v.firstUv[0] = kOrientationUv[cell.firstOrientation][c][0];
                    v.firstUv[1] = kOrientationUv[cell.firstOrientation][c][1];
                    v.secondUv[0] = kOrientationUv[cell.secondOrientation][c][0];
                    v.secondUv[1] = kOrientationUv[cell.secondOrientation][c][1];
                }
                v.firstLayer = float(cell.first);
                v.secondLayer = float(cell.first >= 0 ? cell.second : -1);
                v.baseUv[0] = float(x) / last;
                v.baseUv[1] = 1.0f - float(z) / last;
                // A one-pixel inset keeps filtering inside the tile.
                v.atlasUv[0] = (column + (c < 2 ? 1.0f : 31.0f)) / atlasSide;
                v.atlasUv[1] = (row + (c == 0 || c == 3 ? 31.0f : 1.0f)) / atlasSide;
            }
            static constexpr int kEven[6] = {0, 1, 2, 0, 2, 3};
            static constexpr int kOdd[6] = {0, 1, 3, 1, 2, 3};
            const int* order = (ix + iz) % 2 == 0 ? kEven : kOdd;
            for (int k = 0; k < 6; ++k) terrain.detailVertices.push_back(corners[order[k]]);
        }
    }
}

}  // namespace

void loadDetailTerrain(TerrainData& terrain, const AssetLoader& loader, const ResourceWarning& warning) {
    checkDetailTerrainSide(terrain.size);
    const std::size_t samples = std::size_t(terrain.size) * std::size_t(terrain.size);
    if (terrain.heights.size() != samples || terrain.tileWords.size() != samples) {
        throw std::runtime_error("Missing terrain samples");
    }
    ByteReader reader(loader(kDetailGtdPath), "vezezoz.gtd");
    if (readGtdHeader(reader) != terrain.size) throw std::runtime_error("GTD detail header mismatch");
    const std::vector<std::int32_t> layers = readDetailLayers(terrain, reader, loader, warning);
    terrain.detailTailOffset = std::int64_t(reader.position());
    readTerrainBase(terrain, loader);
    std::int32_t tilesPerRow = 1;
    const std::vector<std::int32_t> cellTiles = readTileLayerAtlas(terrain, loader, tilesPerRow);
    buildDetailVertices(terrain, layers, cellTiles, tilesPerRow);
}

}  // namespace m3
