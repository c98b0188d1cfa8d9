#include "render/formats/terrain.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "render/formats/asset_path.h"
#include "render/formats/baked_shadow.h"
#include "render/formats/gtd.h"
#include "render/formats/textures.h"

namespace m3 {
namespace {

constexpr float kSampleSpacing = 4.0f;
constexpr float kMaxHeight = 10000.0f;
constexpr std::uint64_t kHeightEntryBytes = 8;
constexpr std::int32_t kColorTileSide = 128;
constexpr std::int32_t kSamplesPerColorTile = 32;

bool isFiniteBits(std::uint32_t bits) { return (bits & 0x7f800000u) != 0x7f800000u; }

// A finite height below 10000 in magnitude, kept with the running bounds.
void acceptHeight(TerrainData& terrain, std::size_t index, float height) {
    if (!(std::fabs(height) < kMaxHeight)) throw std::runtime_error("Invalid terrain height");
    terrain.heights[index] = height;
    terrain.minHeight = std::min(terrain.minHeight, height);
    terrain.maxHeight = std::max(terrain.maxHeight, height);
}

void readColorTiles(TerrainData& terrain, const AssetLoader& loader, const std::string& tctPath) {
    ByteReader reader(std::vector<std::uint8_t>{}, std::string{});
    openAssetReader(loader, reader, tctPath);
    const std::int32_t tiles = (terrain.size - 1) / kSamplesPerColorTile;
    const std::int32_t side = kColorTileSide * tiles;
    terrain.colorWidth = terrain.colorHeight = side;
    terrain.colorPixels.assign(std::size_t(side) * std::size_t(side) * 4, 0);
    const std::size_t imageRow = std::size_t(side) * 4;
    const std::size_t tileRow = std::size_t(kColorTileSide) * 4;
    TextureImage tile;
    for (std::int32_t c = 0; c < tiles; ++c) {
        for (std::int32_t r = 0; r < tiles; ++r) {
            readStreamTexture(tile, reader);
            if (tile.width != kColorTileSide || tile.height != kColorTileSide ||
                tile.pixels.size() != tileRow * kColorTileSide) {
                throw std::runtime_error("TCT requires 128x128 color tiles");
            }
            for (std::size_t i = 3; i < tile.pixels.size(); i += 4) tile.pixels[i] = 255;
            // The first tile of a column fills the bottom rows of the image.
            const std::size_t firstRow = std::size_t(kColorTileSide) * std::size_t(tiles - 1 - r);
            for (std::size_t k = 0; k < std::size_t(kColorTileSide); ++k) {
                std::memcpy(terrain.colorPixels.data() + (firstRow + k) * imageRow + std::size_t(c) * tileRow,
                            tile.pixels.data() + k * tileRow, tileRow);
            }
        }
    }
    reader.expectEnd();
}

// Anything wrong with the ".shadow" only leaves the zone without one.
void readShadowBeside(TerrainData& terrain, const AssetLoader& loader, const std::string& gtdPath) {
    const std::size_t dot = gtdPath.rfind('.');
    const std::string path = (dot == std::string::npos ? gtdPath : gtdPath.substr(0, dot)) + ".shadow";
    try {
        terrain.shadow =
            readBakedGroundShadow(loader(qv::core::checkAssetPath(path)), kSampleSpacing * float(terrain.size - 1));
    } catch (const std::exception&) {
        terrain.shadow = StaticShadowCache{};
    }
}

float sampleHeight(const TerrainData& terrain, std::int32_t ix, std::int32_t iz) {
    return terrain.heights[std::size_t(ix) * std::size_t(terrain.size) + std::size_t(iz)];
}

}  // namespace

void readTerrainHeights(TerrainData& terrain, ByteReader& reader) {
    const std::int32_t side = readGtdHeader(reader);
    terrain.size = side;
    const std::size_t samples = std::size_t(side) * std::size_t(side);
    terrain.heights.assign(samples, 0.0f);
    terrain.tileWords.assign(samples, 0u);
    terrain.minHeight = 1e9f;
    terrain.maxHeight = -1e9f;
    // The entries that are wholly there are taken from one span; a short
    // section is then read on through the reader, which names the offset.
    const std::size_t whole = std::size_t(std::min<std::uint64_t>(samples, reader.remaining() / kHeightEntryBytes));
    const std::uint64_t start = reader.position();
    const std::uint8_t* entry = reader.bytes(whole * kHeightEntryBytes).data();
    for (std::size_t i = 0; i < whole; ++i, entry += kHeightEntryBytes) {
        const std::uint32_t bits = qv::core::loadLittleEndian<std::uint32_t>(entry);
        if (!isFiniteBits(bits)) {
            reader.seek(start + i * kHeightEntryBytes);
            readFloat(reader);
        }
        acceptHeight(terrain, i, std::bit_cast<float>(bits));
        terrain.tileWords[i] = qv::core::loadLittleEndian<std::uint32_t>(entry + 4);
    }
    if (whole < samples) {
        acceptHeight(terrain, whole, readFloat(reader));
        terrain.tileWords[whole] = readU32(reader);
    }
}

void loadTerrainTct(TerrainData& terrain, const AssetLoader& loader, const std::string& gtdPath,
                    const std::string& tctPath) {
    terrain = TerrainData{};
    {
        ByteReader reader(std::vector<std::uint8_t>{}, std::string{});
        openAssetReader(loader, reader, gtdPath);
        readTerrainHeights(terrain, reader);
    }
    readColorTiles(terrain, loader, tctPath);
    readShadowBeside(terrain, loader, gtdPath);
    buildTerrainMesh(terrain);
}

float heightAt(const TerrainData& terrain, float x, float z) {
    const std::int32_t n = terrain.size;
    if (n < 2 || !std::isfinite(x) || !std::isfinite(z) ||
        terrain.heights.size() < std::size_t(n) * std::size_t(n)) {
        throw std::runtime_error("Invalid height query");
    }
    const float top = kSampleSpacing * float(n - 1);
    float fx = std::clamp(x, 0.0f, top) * 0.25f;
    float fz = std::clamp(z, 0.0f, top) * 0.25f;
    const std::int32_t ix = std::min(n - 2, std::int32_t(fx));
    const std::int32_t iz = std::min(n - 2, std::int32_t(fz));
    fx -= float(ix);
    fz -= float(iz);
    const float h00 = sampleHeight(terrain, ix, iz);
    const float h01 = sampleHeight(terrain, ix, iz + 1);
    const float h10 = sampleHeight(terrain, ix + 1, iz);
    const float h11 = sampleHeight(terrain, ix + 1, iz + 1);
    if ((ix + iz) % 2 == 0) {
        if (fz > fx) return h00 + (h01 - h00) * fz + (h11 - h01) * fx;
        return h00 + (h10 - h00) * fx + (h11 - h10) * fz;
    }
    if (fx + fz > 1.0f) return h11 + (h01 - h11) * (1.0f - fx) + (h10 - h11) * (1.0f - fz);
    return h00 + (h10 - h00) * fx + (h01 - h00) * fz;
}

V3 terrainNormalAt(const TerrainData& terrain, std::int32_t ix, std::int32_t iz) {
    const std::int32_t last = terrain.size - 1;
    const std::int32_t xPlus = std::min(last, ix + 1);
    const std::int32_t xMinus = std::max(0, ix - 1);
    const std::int32_t zPlus = std::min(last, iz + 1);
    const std::int32_t zMinus = std::max(0, iz - 1);
    const float dx = -(sampleHeight(terrain, xPlus, iz) - sampleHeight(terrain, xMinus, iz)) /
                     (float(xPlus - xMinus) * kSampleSpacing);
    const float dz = -(sampleHeight(terrain, ix, zPlus) - sampleHeight(terrain, ix, zMinus)) /
                     (float(zPlus - zMinus) * kSampleSpacing);
    const float length = std::sqrt(dx * dx + 1.0f + dz * dz);
    if (!(length > 1e-8f)) return {0.0f, 1.0f, 0.0f};
    return {dx / length, 1.0f / length, dz / length};
}

void buildTerrainMesh(TerrainData& terrain) {
    const std::int32_t n = terrain.size;
    if (n <= 1 || terrain.heights.size() != std::size_t(n) * std::size_t(n)) {
        throw std::runtime_error("Missing terrain samples");
    }
    terrain.vertices.clear();
    terrain.indices.clear();
    terrain.vertices.reserve(terrain.heights.size());
    const float last = float(n - 1);
    for (std::int32_t ix = 0; ix < n; ++ix) {
        for (std::int32_t iz = 0; iz < n; ++iz) {
            const V3 normal = terrainNormalAt(terrain, ix, iz);
            terrain.vertices.push_back({{kSampleSpacing * float(ix), sampleHeight(terrain, ix, iz),
                                         kSampleSpacing * float(iz)},
                                        {normal.x, normal.y, normal.z},
                                        {float(ix) / last, 1.0f - float(iz) / last}});
        }
    }
    terrain.indices.reserve(std::size_t(n - 1) * std::size_t(n - 1) * 6);
    const std::uint32_t stride = std::uint32_t(n);
    for (std::int32_t ix = 0; ix + 1 < n; ++ix) {
        for (std::int32_t iz = 0; iz + 1 < n; ++iz) {
            const std::uint32_t l = std::uint32_t(ix) * stride + std::uint32_t(iz);
            const std::uint32_t m = l + 1;
            const std::uint32_t o = l + stride;
            if ((ix + iz) % 2 == 0) terrain.indices.insert(terrain.indices.end(), {l, m, o + 1, l, o + 1, o});
            else terrain.indices.insert(terrain.indices.end(), {l, m, o, m, o + 1, o});
        }
    }
}

}  // namespace m3
