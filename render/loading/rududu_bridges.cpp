#include "render/loading/rududu_bridges.h"

#include <stdexcept>

#include "render/formats/opd_objects.h"
#include "render/loading/zone_sources.h"
#include "render/records/matrix.h"

namespace qv::render {
namespace {

constexpr const char* kBridgeFile = "bridge.opd";

// p x M for a point p and a matrix stored as rows acting on row vectors.
std::array<float, 3> transformPoint(const float* p, const Matrix4& m) {
    std::array<float, 3> out{};
    for (int j = 0; j < 3; ++j) out[j] = p[0] * m[j] + p[1] * m[4 + j] + p[2] * m[8 + j] + m[12 + j];
    return out;
}

}  // namespace

void RududuBridges::load(const m3::AssetLoader& loader) {
    m3::loadOpdObjects(objects, rududuBridgeLoader(loader), kBridgeFile, {}, {}, false);
    if (objects.shapeCount != 1 || objects.partCount != 1 || objects.batches.size() != 1 ||
        objects.shapeMatrices.empty()) {
        throw std::runtime_error("Unexpected JR bridge shape layout");
    }
    Matrix4 toShape{};
    m3::invertMatrix(toShape.data(), objects.shapeMatrices[0].data());
    const std::vector<ObjectVertex>& vertices = objects.batches[0].vertices;
    if (vertices.empty()) throw std::runtime_error("Empty JR bridge mesh");
    anchor = transformPoint(vertices[0].pivot, toShape);
    mesh.clear();
    mesh.reserve(vertices.size());
    for (const ObjectVertex& vertex : vertices) {
        const std::array<float, 3> local = transformPoint(vertex.position, toShape);
        MeshVertex out;
        for (int i = 0; i < 3; ++i) {
            out.position[i] = local[std::size_t(i)] - anchor[std::size_t(i)];
            out.normal[i] = vertex.normal[i];  // kept as the world file has it
        }
        out.uv[0] = vertex.uv[0];
        out.uv[1] = vertex.uv[1];
        mesh.push_back(out);
    }
    loaded = true;
}

}  // namespace qv::render
