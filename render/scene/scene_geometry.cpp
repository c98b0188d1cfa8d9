#include "render/scene/scene_geometry.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "render/records/zone_records.h"

namespace qv::render {
namespace {

constexpr float kCellScale = 0.03125f;  // 32-unit cells
constexpr std::size_t kCheckEveryVertices = 12'288;
constexpr float kOpenLow = 1e30f;
constexpr float kOpenHigh = -1e30f;
constexpr std::int64_t kMaxObjectVertices = std::numeric_limits<std::int32_t>::max();

using CellKey = std::pair<std::int32_t, std::int32_t>;

void include(float (&low)[3], float (&high)[3], const float* point, float radius = 0.0f) {
    for (int axis = 0; axis < 3; ++axis) {
        low[axis] = std::min(low[axis], point[axis] - radius);
        high[axis] = std::max(high[axis], point[axis] + radius);
    }
}

}  // namespace

void SceneGeometry::build(SceneUploadGeometry& geometry, const TerrainData& terrain,
                          const std::function<void()>& cancel) {
    const std::vector<DetailVertex>& source = terrain.detailVertices;
    std::map<CellKey, std::vector<DetailVertex>> cells;
    std::size_t used = 0;
    for (std::size_t i = 0; i + 2 < source.size(); i += 3) {
        if (i % kCheckEveryVertices == 0) cancel();
        const DetailVertex& first = source[i];
        const CellKey key{static_cast<std::int32_t>(std::floor(first.position[0] * kCellScale)),
                          static_cast<std::int32_t>(std::floor(first.position[2] * kCellScale))};
        std::vector<DetailVertex>& cell = cells[key];
        cell.insert(cell.end(), source.begin() + std::ptrdiff_t(i), source.begin() + std::ptrdiff_t(i + 3));
        used += 3;
    }
    geometry.vertices.reserve(geometry.vertices.size() + used);
    for (auto& [key, vertices] : cells) {
        cancel();
        TerrainCell cell;
        cell.firstVertex = static_cast<std::uint32_t>(geometry.vertices.size());
        cell.vertexCount = static_cast<std::uint32_t>(vertices.size());
        std::fill(std::begin(cell.min), std::end(cell.min), kOpenLow);
        std::fill(std::begin(cell.max), std::end(cell.max), kOpenHigh);
        for (const DetailVertex& vertex : vertices) include(cell.min, cell.max, vertex.position);
        geometry.vertices.insert(geometry.vertices.end(), vertices.begin(), vertices.end());
        std::vector<DetailVertex>().swap(vertices);
        geometry.cells.push_back(cell);
    }
}

void SceneGeometry::appendVertices(SceneUploadGeometry& geometry, const WorldObjects& objects,
                                   const std::function<void()>& cancel) {
    std::int64_t total = 0;
    for (const ObjectBatch& batch : objects.batches) {
        cancel();
        ShapeBounds bounds;
        std::fill(std::begin(bounds.min), std::end(bounds.min), kOpenLow);
        std::fill(std::begin(bounds.max), std::end(bounds.max), kOpenHigh);
        for (const ObjectVertex& vertex : batch.vertices) {
            include(bounds.min, bounds.max, vertex.position);
            if (vertex.billboard > 0.5f) {
                // A billboard turns about its pivot to face the camera.
                const float dx = vertex.position[0] - vertex.pivot[0];
                const float dy = vertex.position[1] - vertex.pivot[1];
                const float dz = vertex.position[2] - vertex.pivot[2];
                include(bounds.min, bounds.max, vertex.pivot, std::sqrt(dx * dx + dy * dy + dz * dz));
            }
        }
        const auto count = static_cast<std::int64_t>(batch.vertices.size());
        if (total + count > kMaxObjectVertices) throw std::runtime_error("Scene vertex count overflow");
        geometry.shapeFirst.push_back(static_cast<std::int32_t>(total));
        geometry.shapeCount.push_back(static_cast<std::int32_t>(count));
        geometry.shapeBounds.push_back(bounds);
        total += count;
    }
}

}  // namespace qv::render
