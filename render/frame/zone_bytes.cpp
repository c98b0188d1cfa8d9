#include "render/frame/zone_bytes.h"

#include <algorithm>

#include "render/formats/terrain_grass.h"
#include "render/records/shadow_source_graph.h"
#include "render/records/zone_records.h"

namespace qv::render {
namespace {

constexpr std::uint64_t kMinShadowBytes = 16'777'216;
constexpr std::uint64_t kSourceEntryBytes = 128;

template <typename T>
std::uint64_t bytesOf(const std::vector<T>& list) {
    return list.size() * sizeof(T);
}

std::uint64_t imageBytes(const std::vector<TextureImage>& images) {
    std::uint64_t total = bytesOf(images);
    for (const TextureImage& image : images) total += image.pixels.size();
    return total;
}

std::uint64_t terrainBytes(const TerrainData& terrain) {
    std::uint64_t total = bytesOf(terrain.heights) + bytesOf(terrain.tileWords) + bytesOf(terrain.vertices) +
                          bytesOf(terrain.indices) + terrain.colorPixels.size() + imageBytes(terrain.detailTextures) +
                          bytesOf(terrain.detailSources) + bytesOf(terrain.detailVertices) +
                          terrain.atlasPixels.size() + terrain.basePixels.size() + terrain.extra.size();
    for (const SharedBytes& chain : terrain.detailBc1) total += chain ? chain->size() : 0;
    if (terrain.grass) {
        const auto& grass = *static_cast<const ::m3::TerrainGrassData*>(terrain.grass.get());
        total += sizeof(grass) + bytesOf(grass.heights) + bytesOf(grass.tileWords) + bytesOf(grass.grassState) +
                 bytesOf(grass.blocks);
    }
    return total + std::max<std::uint64_t>(terrain.shadow.mask.size(), kMinShadowBytes);
}

std::uint64_t objectBytes(const WorldObjects& objects) {
    std::uint64_t total = imageBytes(objects.textures) + bytesOf(objects.batches) + bytesOf(objects.collisionVertices) +
                          bytesOf(objects.shapeMatrices) + bytesOf(objects.animatedShapes) +
                          bytesOf(objects.shapeInfos) + bytesOf(objects.eventObjects);
    for (const auto& [index, bytes] : objects.pcTextures) total += bytes.size();
    for (const ObjectBatch& batch : objects.batches) {
        total += bytesOf(batch.vertices) + bytesOf(batch.lowDetailVertices) + bytesOf(batch.textureIds);
    }
    return total;
}

std::uint64_t collisionBytes(const SpatialGrid& grid) {
    std::uint64_t total =
        bytesOf(grid.triangles) + bytesOf(grid.cells) + bytesOf(grid.cellStarts) + bytesOf(grid.cellTriangles);
    for (const auto& cell : grid.cells) total += bytesOf(cell);
    return total;
}

std::uint64_t environmentBytes(const ::m3::ZoneEnvironment& environment) {
    std::uint64_t total = imageBytes(environment.textures);
    for (const auto* batches : {&environment.water, &environment.billboardBatches}) {
        total += bytesOf(*batches);
        for (const auto& batch : *batches) total += bytesOf(batch.vertices);
    }
    return total;
}

}  // namespace

std::uint64_t estimateZoneBytes(const TerrainData& terrain, const WorldObjects& objects, const SpatialGrid& collision,
                                const ::m3::ZoneEnvironment* environment, const ::m3::ShadowSourceGraph* sources) {
    std::uint64_t total = terrainBytes(terrain) + objectBytes(objects) + collisionBytes(collision);
    if (environment != nullptr) total += environmentBytes(*environment);
    if (sources != nullptr) {
        for (const auto& [key, digest] : sources->sources) total += key.size() + kSourceEntryBytes;
    }
    return total + total / 8;
}

}  // namespace qv::render
