// The login scene's grass: blades scattered by a seeded generator over a
// fixed rectangle of the login ground, kept where a tile layer's 32 x 32 bit
// mask allows grass and the ground is flat enough.

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "render/formats/byte_reader.h"
#include "render/formats/login_scene.h"
#include "render/formats/terrain.h"

namespace m3 {
namespace {

constexpr char kMagic[4] = {'L', 'G', 'M', '1'};
constexpr std::int32_t kMaxMasks = 1024;
constexpr std::int32_t kMaxLayer = 1023;
constexpr std::size_t kMaskBytes = 128;  // 32 rows x 32 columns of bits
constexpr int kSamples = 900000;
constexpr std::uint32_t kSeed = 464705;
constexpr float kInsideTolerance = -0.0001f;
constexpr float kMinFlatness = 0.84f;  // y of the ground normal
constexpr int kGroundCellsPerSide = 64;

using Mask = std::array<std::uint8_t, kMaskBytes>;

class Generator {
public:
    float draw() {
        state_ = state_ * 1664525u + 1013904223u;
        return float(state_ >> 8) * 0x1p-24f;
    }

private:
    std::uint32_t state_ = kSeed;
};

std::vector<Mask> readMasks(const AssetLoader& loader) {
    ByteReader reader(loader(kLoginGrassPath), "Login grass");
    if (std::memcmp(reader.bytes(4).data(), kMagic, 4) != 0) throw std::runtime_error("Login grass version");
    std::vector<Mask> masks(kMaxMasks);
    const std::int32_t count = qv::core::readCount(reader, kMaxMasks);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t layer = qv::core::readCount(reader, kMaxLayer);
        std::memcpy(masks[std::size_t(layer)].data(), reader.bytes(kMaskBytes).data(), kMaskBytes);
    }
    reader.expectEnd();
    return masks;
}

// A mask row or column from a texture coordinate: its fractional part in 32
// steps.
bool maskStep(float coordinate, std::int32_t& step) {
    const float fraction = (coordinate - std::floor(coordinate)) * 32.0f;
    if (!(fraction >= 0.0f && fraction <= 32.0f)) return false;  // not finite
    step = std::min(std::int32_t(fraction), 31);
    return true;
}

// Whether the tile layer named by `layerValue` lets grass grow at (u, v).
bool masked(const std::vector<Mask>& masks, float layerValue, float u, float v) {
    const float rounded = layerValue + 0.5f;
    if (!(rounded > -1.0f && rounded < float(kMaxMasks))) return false;
    const std::int32_t layer = std::int32_t(rounded);
    std::int32_t row = 0;
    std::int32_t column = 0;
    if (!maskStep(v, row) || !maskStep(u, column)) return false;
    const std::int32_t bit = row * 32 + column;
    return (masks[std::size_t(layer)][std::size_t(bit / 8)] >> (bit % 8) & 1) != 0;
}

// Barycentric weights of (x, z) in the triangle's horizontal projection, or
// false when the point lies outside it.
bool weightsIn(const GroundVertex* const corner[3], float x, float z, float weights[3]) {
    const float* p0 = corner[0]->values;
    const float* p1 = corner[1]->values;
    const float* p2 = corner[2]->values;
    const float d = (p1[2] - p2[2]) * (p0[0] - p2[0]) + (p2[0] - p1[0]) * (p0[2] - p2[2]);
    if (d == 0.0f) return false;
    weights[0] = ((p1[2] - p2[2]) * (x - p2[0]) + (p2[0] - p1[0]) * (z - p2[2])) / d;
    weights[1] = ((p2[2] - p0[2]) * (x - p2[0]) + (p0[0] - p2[0]) * (z - p2[2])) / d;
    weights[2] = 1.0f - weights[0] - weights[1];
    return weights[0] >= kInsideTolerance && weights[1] >= kInsideTolerance && weights[2] >= kInsideTolerance;
}

void appendBlade(LoginMesh& mesh, Generator& random, const qv::render::TerrainData& ground, float x, float z) {
    const float angle = 6.2831855f * random.draw();
    const float w = 0.018f + 0.045f * random.draw();
    const float h = 0.35f + 0.64f * random.draw();
    const float shade = 0.66f + 0.34f * random.draw();
    const float y0 = heightAt(ground, x, z) - 0.025f;
    const float c = std::cos(angle);
    const float n = std::sin(angle);
    const float lean = 0.3025f * 0.22f;
    const std::uint32_t b = std::uint32_t(mesh.vertices.size());
    mesh.vertices.push_back({{x - w * c, y0, z - w * n}, {0, shade, 0}, {0, 0, 0}});
    mesh.vertices.push_back({{x + w * c, y0, z + w * n}, {0, shade, 0}, {1, 0, 0}});
    mesh.vertices.push_back({{x + lean * n - 0.538f * w * c, y0 + 0.55f * h, z + lean * c - 0.538f * w * n},
                             {0, shade, 0},
                             {0, 0.55f, 0.3025f}});
    mesh.vertices.push_back({{x + lean * n + 0.538f * w * c, y0 + 0.55f * h, z + lean * c + 0.538f * w * n},
                             {0, shade, 0},
                             {1, 0.55f, 0.3025f}});
    mesh.vertices.push_back({{x + 0.22f * n, y0 + h, z + 0.22f * c}, {0, shade, 0}, {0.5f, 1, 1}});
    mesh.indices.insert(mesh.indices.end(), {b, b + 1, b + 2, b + 1, b + 3, b + 2, b + 2, b + 3, b + 4});
}

}  // namespace

void readLoginGrass(LoginScene& scene, const AssetLoader& loader) {
    const std::vector<Mask> masks = readMasks(loader);
    // Blades index the ground by cell: it must be the whole 65 x 65 grid.
    if (scene.ground.size != kLoginGroundSide ||
        scene.ground.heights.size() != std::size_t(kLoginGroundSide) * kLoginGroundSide) {
        throw std::runtime_error("Login height grid");
    }
    if (scene.groundVertices.size() != kLoginGroundVertices) throw std::runtime_error("Login ground topology");
    LoginMesh grass;
    grass.texture = -1;
    grass.flags = LoginMesh::kGrassShader;
    grass.srcBlend = 5;
    grass.dstBlend = 6;
    const float tint[4] = {0.72f, 0.80f, 0.23f, 1.0f};
    std::memcpy(grass.tint, tint, sizeof tint);
    Generator random;
    for (int sample = 0; sample < kSamples; ++sample) {
        const float x = 92.0f + 74.0f * random.draw();
        const float z = 88.0f + 97.0f * random.draw();
        const std::int32_t cx = std::int32_t(x / 4.0f);
        const std::int32_t cz = std::int32_t(z / 4.0f);
        const GroundVertex* cell = &scene.groundVertices[std::size_t(cx * kGroundCellsPerSide + cz) * 6];
        const GroundVertex* const first[3] = {cell, cell + 1, cell + 2};
        const GroundVertex* const second[3] = {cell + 3, cell + 4, cell + 5};
        float weights[3];
        const GroundVertex* const* corners = first;
        if (!weightsIn(first, x, z, weights)) {
            if (!weightsIn(second, x, z, weights)) continue;
            corners = second;
        }
        float e[12] = {};
        for (int k = 6; k < 12; ++k) {
            e[k] = weights[0] * corners[0]->values[k] + weights[1] * corners[1]->values[k] +
                   weights[2] * corners[2]->values[k];
        }
        if (!masked(masks, e[8], e[6], e[7]) && !masked(masks, e[11], e[9], e[10])) continue;
        if (terrainNormalAt(scene.ground, cx, cz).y < kMinFlatness) continue;
        appendBlade(grass, random, scene.ground, x, z);
    }
    const float low[3] = {92.0f, -10.0f, 88.0f};
    const float high[3] = {166.0f, 50.0f, 185.0f};
    std::memcpy(grass.boundsMin, low, sizeof low);
    std::memcpy(grass.boundsMax, high, sizeof high);
    scene.meshes.push_back(std::move(grass));
}

}  // namespace m3
