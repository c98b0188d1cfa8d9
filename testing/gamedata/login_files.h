#pragma once

// Writers of the login scene ("live/login-greenvale-v1.bin", "LGL2") and its
// grass masks ("live/login-grass-masks-v1.bin", "LGM1").

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv::testing {

struct LoginMeshSpec {
    std::int32_t texture = -1;
    std::uint32_t flags = 0;
    std::uint32_t srcBlend = 5;
    std::uint32_t dstBlend = 6;
    std::array<float, 4> tint{1, 1, 1, 1};
    std::vector<std::array<float, 9>> vertices;
    std::vector<std::uint32_t> indices;
    // Written in place of the counts when set.
    std::optional<std::int32_t> vertexCount;
    std::optional<std::int32_t> indexCount;
};

using GroundVertexValues = std::array<float, 16>;

struct LoginSceneSpec {
    std::string magic = "LGL2";
    std::vector<std::string> textures;  // whole texture files
    std::optional<std::int32_t> textureCount;
    std::vector<LoginMeshSpec> meshes;
    std::int32_t colormapTexture = 0;
    std::int32_t basemapTexture = 0;
    std::int32_t firstTileTexture = 0;
    std::int32_t groundSide = 65;
    std::vector<float> heights;  // 65 x 65, index x * 65 + z
    std::vector<std::uint32_t> tileWords;
    std::optional<std::int32_t> groundVertexCount;
    std::vector<GroundVertexValues> groundVertices;  // 24576
    std::string trailing;
};

// The ground vertex stream of a 65 x 65 height grid: 64 x 64 cells of 4 m,
// two triangles each with the coarse mesh's diagonal, both tile layers set to
// `layer` with texture coordinates running 0 to 1 over each cell.
std::vector<GroundVertexValues> loginGroundVertices(const std::vector<float>& heights, float layer);

std::string writeLoginScene(const LoginSceneSpec& spec);

struct LoginGrassMask {
    std::int32_t layer = 0;
    std::array<std::uint8_t, 128> bits{};  // bit (row * 32 + column)
};

std::string writeLoginGrassMasks(const std::vector<LoginGrassMask>& masks, const std::string& magic = "LGM1");

}  // namespace qv::testing
