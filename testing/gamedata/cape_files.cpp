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
            mesh.indices.insert(mesh.indices.end(),
                                {at(row, column), at(row + 1, column), at(row, column + 1), at(row, column + 1),
                                 at(row + 1, column), at(row + 1, column + 1)});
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

namespace {

RgbaImage imageOf(int width, int height, const std::vector<std::array<std::uint8_t, 4>>& texels) {
    RgbaImage image;
    image.width = width;
    image.height = height;
    for (const auto& texel : texels) {
        for (std::uint8_t c : texel) image.pixels += char(c);
    }
    return image;
}

}  // namespace

CapeFiles sampleCapes() {
    CapeFiles files;
    files.listed = {"item/cloak_102.m3cplug", "item/cloak_002.m3cplug", "item/cloak_c_03.dxt", "item/cloak_c_07.dxt",
                    "item/cloak_m_12.dxt"};
    files.types = {{7, 1}, {1203, 3}, {1203, 1}, {55, -1}};
    PlugSpec plug;
    plug.joint = 13;
    plug.offset = {0, 1, -0.5f};
    plug.scaleX = 2;
    plug.scaleY = 3;
    plug.scaleZ = 4;
    plug.meshPath = "ITEM/Cloak_Mesh.m3cmesh";
    plug.texturePath = "ignored";
    files.plugs["item/cloak_102.m3cplug"] = plug;
    plug.joint = 12;
    files.plugs["item/cloak_002.m3cplug"] = plug;
    files.meshes["item/cloak_mesh.m3cmesh"] = hangingCape(2, 1.0f, 1.5f);
    files.textures["item/cloak_c_03.dxt"] = imageOf(4, 2,
                                                    {{100, 200, 10, 255},
                                                     {0, 0, 0, 255},
                                                     {255, 128, 1, 9},
                                                     {50, 60, 70, 80},
                                                     {1, 2, 3, 4},
                                                     {10, 20, 30, 40},
                                                     {200, 100, 0, 255},
                                                     {7, 7, 7, 7}});
    files.textures["item/cloak_c_07.dxt"] = imageOf(1, 1, {{40, 50, 60, 255}});
    files.textures["item/cloak_m_12.dxt"] =
        imageOf(2, 2, {{9, 9, 9, 0}, {250, 0, 0, 255}, {9, 9, 9, 0}, {0, 0, 255, 128}});
    return files;
}

}  // namespace qv::testing
