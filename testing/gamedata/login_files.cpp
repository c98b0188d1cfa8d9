#include "testing/gamedata/login_files.h"

#include "testing/gamedata/byte_writer.h"

namespace qv::testing {

std::vector<GroundVertexValues> loginGroundVertices(const std::vector<float>& heights, float layer) {
    constexpr int kSide = 65;
    std::vector<GroundVertexValues> vertices;
    vertices.reserve(64 * 64 * 6);
    auto corner = [&](int x, int z, float u, float v) {
        GroundVertexValues values{};
        values[0] = 4.0f * float(x);
        values[1] = heights[std::size_t(x) * kSide + std::size_t(z)];
        values[2] = 4.0f * float(z);
        values[4] = 1.0f;
        values[6] = u;
        values[7] = v;
        values[8] = layer;
        values[9] = u;
        values[10] = v;
        values[11] = layer;
        values[12] = float(x) / 64.0f;
        values[13] = float(z) / 64.0f;
        return values;
    };
    for (int x = 0; x < 64; ++x) {
        for (int z = 0; z < 64; ++z) {
            const GroundVertexValues c0 = corner(x, z, 0, 0);
            const GroundVertexValues c1 = corner(x, z + 1, 0, 1);
            const GroundVertexValues c2 = corner(x + 1, z + 1, 1, 1);
            const GroundVertexValues c3 = corner(x + 1, z, 1, 0);
            if ((x + z) % 2 == 0) vertices.insert(vertices.end(), {c0, c1, c2, c0, c2, c3});
            else vertices.insert(vertices.end(), {c0, c1, c3, c1, c2, c3});
        }
    }
    return vertices;
}

std::string writeLoginScene(const LoginSceneSpec& spec) {
    ByteWriter out;
    out.append(spec.magic).count(spec.textureCount.value_or(std::int32_t(spec.textures.size())));
    for (const std::string& texture : spec.textures) out.string(texture, std::int32_t(texture.size()));
    out.count(std::int32_t(spec.meshes.size()));
    for (const LoginMeshSpec& mesh : spec.meshes) {
        out.i32(mesh.texture).u32(mesh.flags).u32(mesh.srcBlend).u32(mesh.dstBlend);
        out.floats(std::span<const float>(mesh.tint.data(), mesh.tint.size()));
        out.count(mesh.vertexCount.value_or(std::int32_t(mesh.vertices.size())));
        out.count(mesh.indexCount.value_or(std::int32_t(mesh.indices.size())));
        for (const auto& vertex : mesh.vertices) out.floats(std::span<const float>(vertex.data(), vertex.size()));
        for (std::uint32_t index : mesh.indices) out.u32(index);
    }
    out.count(spec.colormapTexture).count(spec.basemapTexture).count(spec.firstTileTexture);
    out.count(spec.groundSide);
    out.floats(std::span<const float>(spec.heights.data(), spec.heights.size()));
    for (std::uint32_t word : spec.tileWords) out.u32(word);
    out.count(spec.groundVertexCount.value_or(std::int32_t(spec.groundVertices.size())));
    for (const GroundVertexValues& vertex : spec.groundVertices) {
        out.floats(std::span<const float>(vertex.data(), vertex.size()));
    }
    out.append(spec.trailing);
    return out.take();
}

std::string writeLoginGrassMasks(const std::vector<LoginGrassMask>& masks, const std::string& magic) {
    ByteWriter out;
    out.append(magic).count(std::int32_t(masks.size()));
    for (const LoginGrassMask& mask : masks) {
        out.count(mask.layer).append(std::span<const std::uint8_t>(mask.bits.data(), mask.bits.size()));
    }
    return out.take();
}

}  // namespace qv::testing
