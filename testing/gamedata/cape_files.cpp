#include "testing/gamedata/cape_files.h"

namespace qv::testing {

std::string writeCapeMesh(const CapeMeshSpec& mesh) {
    ByteWriter out;
    out.count(mesh.vertexCount.value_or(std::int32_t(mesh.vertices.size())));
    for (const MeshVertexSpec& vertex : mesh.vertices) {
        out.floats(vertex.position).floats(vertex.normal).floats({vertex.u, vertex.v});
    }
    out.count(mesh.indexCount.value_or(std::int32_t(mesh.indices.size())));
    for (std::uint16_t index : mesh.indices) out.u16(index);
    return out.append(mesh.tail).take();
}

CapeMeshSpec hangingCape(int cells, float width, float height) {
    CapeMeshSpec mesh;
    const int side = cells + 1;
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            MeshVertexSpec vertex;
            const float u = float(column) / float(cells);
            const float v = float(row) / float(cells);
            vertex.position = {(u - 0.5f) * width, -v * height, -0.1f * v};
            vertex.normal = {0, 0, -1};
            vertex.u = u;
            vertex.v = v;
            mesh.vertices.push_back(vertex);
        }
    }
    for (int row = 0; row < cells; ++row) {
        for (int column = 0; column < cells; ++column) {
            const auto at = [side](int r, int c) { return std::uint16_t(r * side + c); };
            mesh.indices.insert(mesh.indices.end(), {at(row, column), at(row + 1, column), at(row, column + 1),
                                                     at(row, column + 1), at(row + 1, column), at(row + 1, column + 1)});
        }
    }
    return mesh;
}

DataFiles capeCatalogFiles(const CapeFiles& capes) {
    DataFiles files;
    std::string listing;
    for (const std::string& name : capes.listed) listing += name + "\n";
    files["live/capes.txt"] = listing;
    std::string types;
    for (const auto& [code, kind] : capes.types) types += std::to_string(code) + "\t" + std::to_string(kind) + "\n";
    files["live/cape-types.tsv"] = types;
    for (const auto& [path, plug] : capes.plugs) files[path] = writePlug(plug);
    for (const auto& [path, mesh] : capes.meshes) files[path] = writeCapeMesh(mesh);
    for (const auto& [path, image] : capes.textures) files[path] = writeNtf(ntfTexture(image, ntf::kA8R8G8B8));
    return files;
}

}  // namespace qv::testing
