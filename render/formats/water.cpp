#include "render/formats/water.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string_view>

#include "render/formats/asset_path.h"
#include "render/formats/gtd.h"
#include "render/formats/terrain.h"

namespace m3 {
namespace {

constexpr const char* kZoneGtd = "zones/vezezoz.gtd";
constexpr const char* kRiverTextures = "misc/river/";
constexpr std::int32_t kMaxLights = 100000;
constexpr std::int32_t kMaxExtrasFlag = 2;
constexpr std::uint32_t kMaxWaters = 100;
constexpr std::int32_t kMaxWaterVertices = 50000;
constexpr std::int32_t kMaxRiverIndices = 1000000;
constexpr std::int32_t kMaxPondWidth = 1000;
constexpr std::int32_t kMaxPondTriangles = 100000;
constexpr std::int32_t kRiverWidth = 4;
constexpr std::uint64_t kExtraBytes = 80;
constexpr std::uint64_t kUnusedVertexFloats = 3;
constexpr std::uint64_t kTrailingVertexFloats = 2;
constexpr std::string_view kUnlitTextures[] = {"lava_01.dxt", "cave_fire01.dxt"};

// The donor and the trench of the zones without water of their own.
constexpr std::string_view kDonorZone = "warfreezone_a_event2012";
constexpr const char* kDonorMap = "freezone_a";
constexpr std::string_view kTrenchZones[] = {"xmas_battle", "xmas_event2018"};
constexpr const char* kTrenchTexture = "misc/river/z_nomaldark512_k07.dxt";
constexpr float kTrenchLevel = 9.04f;
constexpr float kTrenchTextureSpan = 15.0f;
constexpr float kTrenchAlpha = 0.53333336f;
constexpr float kSampleSpacing = 4.0f;

std::string readTextureName(ByteReader& reader) {
    std::string name;
    readShortString(reader, name);
    name.resize(std::min(name.size(), name.find('\0')));
    return name;
}

// The extras of a river or pond: kept on the batch just made, if any.
void readExtras(ByteReader& reader, std::int32_t flag, BlendBatch* batch) {
    if (flag <= 0) return;
    std::string name;
    readShortString(reader, name);
    const std::span<const std::uint8_t> extra = reader.bytes(kExtraBytes);
    if (batch == nullptr) return;
    batch->extraKind = flag;
    batch->extraName = std::move(name);
    std::copy(extra.begin(), extra.end(), batch->extra.begin());
}

bool hasGrid(const TerrainData& terrain) {
    return terrain.size >= 2 && terrain.heights.size() >= std::size_t(terrain.size) * std::size_t(terrain.size);
}

void readRiver(EnvironmentLoad& load, ByteReader& reader, std::int32_t extrasFlag) {
    const std::int32_t vertexCount = qv::core::readCount(reader, kMaxWaterVertices);
    const std::vector<WaterVertex> vertices = readWaterVertices(reader, vertexCount, load.terrain);
    const std::int32_t indexCount = qv::core::readCount(reader, kMaxRiverIndices);
    const std::string texture = readTextureName(reader);
    BlendBatch* batch = nullptr;
    if (vertexCount != 0 || indexCount != 0) {
        if (indexCount != 18 * (vertexCount / kRiverWidth) - 18) throw std::runtime_error("River grid index count");
        buildWaterGrid(load, vertices, kRiverWidth, texture);
        batch = &load.environment.water.back();
    }
    readExtras(reader, extrasFlag, batch);
}

void readPond(EnvironmentLoad& load, ByteReader& reader, std::int32_t extrasFlag) {
    const std::int32_t vertexCount = qv::core::readCount(reader, kMaxWaterVertices);
    const std::int32_t width = qv::core::readCount(reader, kMaxPondWidth);
    const std::string texture = readTextureName(reader);
    const std::vector<WaterVertex> vertices = readWaterVertices(reader, vertexCount, load.terrain);
    readFloat(reader);  // the level, unused
    const std::int32_t triangles = qv::core::readCount(reader, kMaxPondTriangles);
    if (width == 0 || triangles != (vertexCount / width * 2 - 2) * (width - 1)) {
        throw std::runtime_error("Pond grid triangle count");
    }
    buildWaterGrid(load, vertices, width, texture);
    readExtras(reader, extrasFlag, &load.environment.water.back());
}

bool hasNoWater(const ZoneEnvironment& environment) {
    return environment.water.empty() && environment.rivers == 0 && environment.ponds == 0;
}

void buildTrench(EnvironmentLoad& load) {
    BlendBatch batch;
    batch.texture = load.textures.load(kTrenchTexture);
    batch.waterMesh = true;
    batch.litWater = true;
    const TerrainData& terrain = load.terrain;
    if (hasGrid(terrain)) {
        const std::int32_t side = terrain.size;
        for (std::int32_t r = 0; r + 1 < side; ++r) {
            for (std::int32_t c = 0; c + 1 < side; ++c) {
                const float lowest = std::min({terrain.heightSample(r, c), terrain.heightSample(r + 1, c),
                                               terrain.heightSample(r, c + 1), terrain.heightSample(r + 1, c + 1)});
                if (!(lowest < kTrenchLevel)) continue;
                for (const auto& [row, column] : {std::pair{r, c + 1}, {r, c}, {r + 1, c}, {r, c + 1}, {r + 1, c},
                                                  {r + 1, c + 1}}) {
                    batch.vertices.push_back(trenchVertex(terrain, row, column));
                }
            }
        }
    }
    if (batch.vertices.empty()) return;
    load.environment.water.push_back(std::move(batch));
    load.environment.waterSource = "trench";
}

}  // namespace

std::vector<WaterVertex> readWaterVertices(ByteReader& reader, std::int32_t count, const TerrainData& terrain) {
    const bool depths = hasGrid(terrain);
    std::vector<WaterVertex> vertices;
    constexpr std::uint64_t kFileVertexBytes = 44;
    if (reader.has(kFileVertexBytes * std::uint64_t(count))) vertices.reserve(std::size_t(count));
    for (std::int32_t i = 0; i < count; ++i) {
        WaterVertex v;
        v.x = readFloat(reader);
        v.y = readFloat(reader);
        v.z = readFloat(reader);
        for (std::uint64_t unused = 0; unused < kUnusedVertexFloats; ++unused) readFloat(reader);
        const std::uint32_t colour = readU32(reader);
        v.u = readFloat(reader);
        v.v = readFloat(reader);
        for (std::uint64_t unused = 0; unused < kTrailingVertexFloats; ++unused) readFloat(reader);
        v.r = float((colour >> 16) & 0xffu) / 255.0f;
        v.g = float((colour >> 8) & 0xffu) / 255.0f;
        v.b = float(colour & 0xffu) / 255.0f;
        v.a = float(colour >> 24) / 255.0f;
        v.depth = depths ? std::max(v.y - heightAt(terrain, v.x, v.z), 0.0f) : -1.0f;
        vertices.push_back(v);
    }
    return vertices;
}

void buildWaterGrid(EnvironmentLoad& load, const std::vector<WaterVertex>& vertices, std::int32_t width,
                    const std::string& textureName) {
    const auto count = std::int32_t(vertices.size());
    if (width < 2 || count % width != 0) throw std::runtime_error("Invalid water grid");
    BlendBatch batch;
    batch.texture = load.textures.load(kRiverTextures + textureName);
    batch.waterMesh = true;
    const std::string normalised = qv::core::checkAssetPath(textureName);
    batch.litWater = std::find(std::begin(kUnlitTextures), std::end(kUnlitTextures), normalised) ==
                     std::end(kUnlitTextures);
    const std::int32_t rows = count / width;
    const auto at = [&](std::int32_t r, std::int32_t c) { return vertices[std::size_t(r * width + c)]; };
    for (std::int32_t r = 0; r + 1 < rows; ++r) {
        for (std::int32_t c = 0; c + 1 < width; ++c) {
            for (const WaterVertex& v : {at(r + 1, c), at(r, c), at(r, c + 1), at(r + 1, c), at(r, c + 1),
                                         at(r + 1, c + 1)}) {
                batch.vertices.push_back(v);
            }
        }
    }
    load.environment.water.push_back(std::move(batch));
}

WaterVertex trenchVertex(const TerrainData& terrain, std::int32_t row, std::int32_t column) {
    WaterVertex v;
    v.x = float(row) * kSampleSpacing;
    v.y = kTrenchLevel;
    v.z = float(column) * kSampleSpacing;
    v.u = float(row) * kSampleSpacing / kTrenchTextureSpan;
    v.v = float(column) * kSampleSpacing / kTrenchTextureSpan;
    v.r = v.g = v.b = 1.0f;
    v.a = kTrenchAlpha;
    v.depth = std::max(kTrenchLevel - terrain.heightSample(row, column), 0.0f);
    return v;
}

void readEmbeddedWater(EnvironmentLoad& load, const std::string& path, std::uint64_t offset, WaterLayout layout) {
    ByteReader reader(load.loader(path), path + " water");
    reader.seek(offset);
    if (qv::core::readCount(reader, kMaxLights) != 0) throw std::runtime_error("Unexpected embedded GTD lights");
    ZoneEnvironment& environment = load.environment;
    std::int32_t riverExtras = 0;
    if (layout == WaterLayout::A) {
        skipShortString(reader);
        riverExtras = qv::core::readCount(reader, kMaxExtrasFlag);
    }
    environment.rivers = std::int32_t(readTerrainCount(reader, kMaxWaters));
    for (std::int32_t i = 0; i < environment.rivers; ++i) readRiver(load, reader, riverExtras);
    std::int32_t pondExtras = 0;
    if (layout == WaterLayout::A) {
        skipShortString(reader);
        pondExtras = qv::core::readCount(reader, kMaxExtrasFlag);
    }
    environment.ponds = std::int32_t(readTerrainCount(reader, kMaxWaters));
    for (std::int32_t i = 0; i < environment.ponds; ++i) readPond(load, reader, pondExtras);
    reader.expectEnd();
}

void resetWater(EnvironmentLoad& load) {
    load.environment.water.clear();
    load.environment.textures.clear();
    load.textures.clear();
    load.environment.rivers = 0;
    load.environment.ponds = 0;
}

void loadEmbeddedWater(EnvironmentLoad& load, const std::string& path, std::uint64_t offset) {
    std::exception_ptr first;
    try {
        readEmbeddedWater(load, path, offset, WaterLayout::A);
        return;
    } catch (const std::exception&) {
        first = std::current_exception();
    }
    resetWater(load);
    try {
        readEmbeddedWater(load, path, offset, WaterLayout::B);
    } catch (const std::exception&) {
        resetWater(load);
        std::rethrow_exception(first);
    }
}

void loadZoneWater(EnvironmentLoad& load, const std::string& zoneName) {
    ZoneEnvironment& environment = load.environment;
    loadEmbeddedWater(load, kZoneGtd, load.terrain.detailTailOffset);
    if (hasNoWater(environment) && zoneName == kDonorZone) {
        const std::string donor = std::string("zones/") + kDonorMap + ".gtd";
        try {
            loadEmbeddedWater(load, donor, std::uint64_t(gtdTailOffset(load.loader, donor)));
            environment.waterSource = kDonorMap;
        } catch (const std::exception& error) {
            resetWater(load);
            environment.waterDonorFailure = error.what();
        }
    }
    if (hasNoWater(environment) &&
        std::find(std::begin(kTrenchZones), std::end(kTrenchZones), zoneName) != std::end(kTrenchZones)) {
        try {
            buildTrench(load);
        } catch (const std::exception& error) {
            resetWater(load);
            environment.waterSource.clear();
            environment.waterDonorFailure = error.what();
        }
    }
}

}  // namespace m3
