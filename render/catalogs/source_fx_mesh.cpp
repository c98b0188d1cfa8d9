#include "render/catalogs/source_fx_mesh.h"

#include <algorithm>
#include <utility>

#include "render/formats/asset_path.h"
#include "render/formats/byte_reader.h"
#include "render/formats/pmesh.h"

namespace m3 {
namespace {

constexpr std::int32_t kMaxParts = 2000;
constexpr std::int32_t kMaxMeshBytes = 16000000;
constexpr std::int32_t kMaxNames = 500;
constexpr float kBoundsStart = 1e9f;

struct Bounds {
    std::array<float, 3> min{kBoundsStart, kBoundsStart, kBoundsStart};
    std::array<float, 3> max{-kBoundsStart, -kBoundsStart, -kBoundsStart};
    bool seen = false;

    void add(const std::array<float, 3>& origin, const MeshVertex& vertex) {
        for (int axis = 0; axis < 3; ++axis) {
            const float value = origin[axis] + vertex.position[axis];
            min[axis] = std::min(min[axis], value);
            max[axis] = std::max(max[axis], value);
        }
        seen = true;
    }
    std::array<float, 3> centre() const {
        if (!seen) return {};
        return {(min[0] + max[0]) * 0.5f, (min[1] + max[1]) * 0.5f, (min[2] + max[2]) * 0.5f};
    }
};

void reverseWinding(std::vector<MeshVertex>& triangles) {
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) std::swap(triangles[i + 1], triangles[i + 2]);
}

SourceFxPart readPart(ByteReader& reader, bool flipWinding, Bounds& bounds) {
    SourceFxPart part;
    readFloats(reader, part.origin.data(), 3);
    // The length is unsigned in the file; above the limit (or above 2^31)
    // it fails with the count message, shown signed.
    const std::int32_t length = qv::core::readCount(reader, kMaxMeshBytes);
    ByteReader mesh = ByteReader::over(reader.bytes(std::uint64_t(length)), reader.name());
    part.triangles = loadPmesh(mesh, true);
    if (flipWinding) reverseWinding(part.triangles);
    buildSourceFxPartIndex(part);
    part.scalar = readFloat(reader);
    const std::int32_t names = qv::core::readCount(reader, kMaxNames);
    part.names.resize(std::size_t(names));
    for (std::string& name : part.names) readShortString(reader, name);
    for (const MeshVertex& vertex : part.triangles) bounds.add(part.origin, vertex);
    return part;
}

}  // namespace

void loadSourceFxMesh(SkillFxCatalog& catalog, const AssetLoader& loader, const std::string& path) {
    if (catalog.sourceMeshes.contains(path)) return;
    // The catalog hands paths on as written; the rule still guards what the
    // loader is asked for.
    qv::core::checkAssetPath(path);
    ByteReader reader(loader(path), path);
    SourceFxMesh mesh;
    readTransform(reader, mesh.transform);
    const std::int32_t partCount = qv::core::readCount(reader, kMaxParts);
    Bounds bounds;
    for (std::int32_t i = 0; i < partCount; ++i) mesh.parts.push_back(readPart(reader, catalog.flipWinding, bounds));
    reader.expectEnd();
    mesh.centre = bounds.centre();
    catalog.sourceMeshes.emplace(path, std::move(mesh));
}

}  // namespace m3
