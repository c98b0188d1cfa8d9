#include "render/formats/skin.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "render/records/matrix.h"

namespace m3 {
namespace {

constexpr std::uint64_t kFirstBlockVertexBytes = 24;  // position and normal
constexpr std::uint64_t kSkippedInfluenceBytes = 8;
constexpr float kMaxWeight = 1.001f;
constexpr float kWeightSumTolerance = 0.02f;

[[noreturn]] void fail(const char* message) { throw std::runtime_error(message); }

using Vec3 = std::array<float, 3>;

Vec3 operator-(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

Vec3 position(const SkinVertex& vertex) { return {vertex.position[0], vertex.position[1], vertex.position[2]}; }

// A x B: B applied first (column vectors).
Matrix4 product(const Matrix4& a, const Matrix4& b) {
    Matrix4 out;
    qv::render::multiplyMatrix4(out.data(), b.data(), a.data());
    return out;
}

Matrix4 inverse(const Matrix4& m) {
    Matrix4 out;
    invertMatrix(out.data(), m.data());
    return out;
}

bool isFinite(float value) { return std::isfinite(value); }

// A vertex whose stored normal is not finite gets the normalised sum of the
// faces around it (each triangle once, in index order), or (0, 1, 0).
void repairNormals(Part& part, const std::vector<bool>& broken) {
    std::vector<Vec3> sums(part.vertices.size(), Vec3{});
    for (std::size_t t = 0; t + 2 < part.indices.size(); t += 3) {
        const std::uint16_t corner[3] = {part.indices[t], part.indices[t + 1], part.indices[t + 2]};
        if (!broken[corner[0]] && !broken[corner[1]] && !broken[corner[2]]) continue;
        const Vec3 p0 = position(part.vertices[corner[0]]);
        const Vec3 face = cross(position(part.vertices[corner[1]]) - p0, position(part.vertices[corner[2]]) - p0);
        for (int c = 0; c < 3; ++c) {
            const bool seenBefore = (c > 0 && corner[c] == corner[0]) || (c > 1 && corner[c] == corner[1]);
            if (!broken[corner[c]] || seenBefore) continue;
            Vec3& sum = sums[corner[c]];
            for (int k = 0; k < 3; ++k) sum[std::size_t(k)] += face[std::size_t(k)];
        }
    }
    for (std::size_t v = 0; v < part.vertices.size(); ++v) {
        if (!broken[v]) continue;
        const Vec3& sum = sums[v];
        const float squared = sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2];
        float* normal = part.vertices[v].normal;
        const float length = squared > 1e-12f ? std::sqrt(squared) : 0.0f;
        if (length > 1e-8f) {
            for (int k = 0; k < 3; ++k) normal[k] = sum[std::size_t(k)] / length;
        } else {
            normal[0] = 0.0f, normal[1] = 1.0f, normal[2] = 0.0f;
        }
    }
}

void readFirstBlock(Part& part, ByteReader& reader, std::int32_t vertexCount, bool withNormals,
                    std::vector<bool>& broken) {
    part.vertices.reserve(
        std::min<std::uint64_t>(std::uint64_t(vertexCount), reader.remaining() / kFirstBlockVertexBytes));
    broken.assign(std::size_t(vertexCount), false);
    for (std::int32_t v = 0; v < vertexCount; ++v) {
        SkinVertex& vertex = part.vertices.emplace_back();
        readFloats(reader, vertex.position, 3);
        if (!withNormals) {
            reader.skip(12);
            vertex.normal[1] = 1.0f;
            continue;
        }
        for (float& component : vertex.normal) component = std::bit_cast<float>(readU32(reader));
        if (!std::all_of(std::begin(vertex.normal), std::end(vertex.normal), isFinite)) {
            std::fill(std::begin(vertex.normal), std::end(vertex.normal), 0.0f);
            broken[std::size_t(v)] = true;
        }
    }
}

void readIndices(std::vector<std::uint16_t>& indices, ByteReader& reader, std::uint64_t count, std::uint64_t limit,
                 const char* outOfRange) {
    indices.reserve(std::min<std::uint64_t>(count, reader.remaining() / 2));
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint16_t index = reader.u16le();
        if (index >= limit) fail(outOfRange);
        indices.push_back(index);
    }
}

void readInfluences(SkinVertex& vertex, ByteReader& reader, std::int32_t jointCount) {
    readFloats(reader, vertex.position, 3);
    const std::int32_t count = qv::core::readCount(reader, kMaxInfluences);
    reader.skip(kSkippedInfluenceBytes);
    vertex.joints.clear();
    for (std::int32_t k = 0; k < count; ++k) {
        const std::int32_t joint = qv::core::readCount(reader, kMaxInfluenceJoint);
        if (joint >= jointCount) fail("skin joint out of range");
        vertex.joints.push_back(joint);
    }
    vertex.weights.assign(std::size_t(count), 1.0f);
    if (count < 2) return;
    readFloats(reader, vertex.weights.data(), std::uint64_t(count));
    float sum = 0.0f;
    for (float weight : vertex.weights) {
        if (!(weight >= 0.0f && weight <= kMaxWeight)) fail("invalid skin weight");
        sum += weight;
    }
    if (!(std::fabs(sum - 1.0f) < kWeightSumTolerance)) fail("skin weights do not sum to one");
}

}  // namespace

void readSkin(Part& part, ByteReader& reader, std::int32_t jointCount, bool uvsRequired, bool normalsRead) {
    part = Part{};
    skipShortString(reader);
    const std::int32_t triangles = qv::core::readCount(reader, kMaxSkinTriangles);
    const std::int32_t vertexCount = qv::core::readCount(reader, kMaxSkinVertices);
    const std::int32_t uvCount = qv::core::readCount(reader, kMaxSkinUvs);
    if ((triangles == 0) != (vertexCount == 0)) fail("inconsistent skin counts");
    const std::uint64_t indexCount = 3 * std::uint64_t(triangles);

    std::vector<bool> broken;
    readFirstBlock(part, reader, vertexCount, uvsRequired || normalsRead, broken);
    readIndices(part.indices, reader, indexCount, std::uint64_t(vertexCount), "vertex index out of range");
    repairNormals(part, broken);

    part.uvs.reserve(std::min<std::uint64_t>(std::uint64_t(uvCount), reader.remaining() / 8));
    for (std::int32_t u = 0; u < uvCount; ++u) readFloats(reader, part.uvs.emplace_back().data(), 2);
    if (uvCount != 0) readIndices(part.uvIndices, reader, indexCount, std::uint64_t(uvCount), "UV index out of range");
    if (uvsRequired && triangles != 0 && uvCount == 0) fail("skin has no UVs");

    for (SkinVertex& vertex : part.vertices) readInfluences(vertex, reader, jointCount);
    part.output.resize(part.indices.size());
}

void Skeleton::evaluateClips(Character& character, float time) {
    const std::size_t count = character.joints.size();
    character.worldMatrices.resize(count);
    character.skinMatrices.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Joint& joint = character.joints[i];
        const Matrix4 local = joint.transform.sample(time, &joint.extraRotationKeys);
        const bool root = joint.parent < 0 || std::size_t(joint.parent) >= i;
        character.worldMatrices[i] = root ? local : product(character.worldMatrices[std::size_t(joint.parent)], local);
        character.skinMatrices[i] = product(character.worldMatrices[i], joint.inverseBind);
    }
}

void Skeleton::skin(Character& character) {
    const std::vector<Matrix4>& matrices = character.skinMatrices;
    for (Part& part : character.parts) {
        const std::size_t count = part.vertices.size();
        part.skinnedPositions.resize(count);
        part.skinnedNormals.resize(count);
        for (std::size_t v = 0; v < count; ++v) {
            const SkinVertex& vertex = part.vertices[v];
            Vec3 p{vertex.position[0], vertex.position[1], vertex.position[2]};
            Vec3 n{vertex.normal[0], vertex.normal[1], vertex.normal[2]};
            if (!vertex.joints.empty()) {
                const Vec3 rest = p;
                const Vec3 restNormal = n;
                p = n = Vec3{};
                for (std::size_t k = 0; k < vertex.joints.size(); ++k) {
                    const std::int32_t joint = vertex.joints[k];
                    if (joint < 0 || std::size_t(joint) >= matrices.size()) fail("skin joint out of range");
                    const Matrix4& m = matrices[std::size_t(joint)];
                    const float w = k < vertex.weights.size() ? vertex.weights[k] : 1.0f;
                    for (int r = 0; r < 3; ++r) {
                        p[std::size_t(r)] += w * (m[std::size_t(r)] * rest[0] + m[std::size_t(4 + r)] * rest[1] +
                                                  m[std::size_t(8 + r)] * rest[2] + m[std::size_t(12 + r)]);
                        n[std::size_t(r)] +=
                            w * (m[std::size_t(r)] * restNormal[0] + m[std::size_t(4 + r)] * restNormal[1] +
                                 m[std::size_t(8 + r)] * restNormal[2]);
                    }
                }
            }
            if (!std::all_of(p.begin(), p.end(), isFinite)) fail("nonfinite skin output");
            part.skinnedPositions[v] = p;
            part.skinnedNormals[v] = qv::render::normalizeVector3(n);
        }
        part.output.resize(part.indices.size());
        for (std::size_t j = 0; j < part.indices.size(); ++j) {
            const std::uint16_t index = part.indices[j];
            MeshVertex& out = part.output[j];
            const Vec3& sp = part.skinnedPositions[index];
            const Vec3& sn = part.skinnedNormals[index];
            std::copy(sp.begin(), sp.end(), out.position);
            std::copy(sn.begin(), sn.end(), out.normal);
            const std::uint16_t uv = j < part.uvIndices.size() ? part.uvIndices[j] : 0;
            if (uv < part.uvs.size()) {
                out.uv[0] = part.uvs[uv][0];
                out.uv[1] = part.uvs[uv][1];
            } else {
                out.uv[0] = out.uv[1] = 0.0f;
            }
        }
    }
}

void Skeleton::animate(Character& character, float time) {
    evaluateClips(character, time);
    skin(character);
}

void Skeleton::blendRange(Character& character, float time, float blend, bool reskin) {
    const std::int32_t first = character.jointRanges[1];
    const std::int32_t last = character.jointRanges[3];
    const std::int32_t count = std::int32_t(character.joints.size());
    if (!(0 < first && first <= last && last < count)) return;
    if (character.worldMatrices.size() != character.joints.size() ||
        character.skinMatrices.size() != character.joints.size()) {
        evaluateClips(character, time);
    }
    std::vector<Matrix4>& world = character.worldMatrices;
    for (std::int32_t n = last; n >= first; --n) {
        const Joint& joint = character.joints[std::size_t(n)];
        const Matrix4 current = joint.parent >= 0 && joint.parent < n
                                    ? product(inverse(world[std::size_t(joint.parent)]), world[std::size_t(n)])
                                    : world[std::size_t(n)];
        const Matrix4 target = joint.transform.sample(time, &joint.extraRotationKeys);
        for (std::size_t e = 0; e < 16; ++e) world[std::size_t(n)][e] = (1.0f - blend) * current[e] + blend * target[e];
    }
    for (std::int32_t i = first; i <= last; ++i) {
        const Joint& joint = character.joints[std::size_t(i)];
        if (joint.parent >= 0 && joint.parent < i) {
            world[std::size_t(i)] = product(world[std::size_t(joint.parent)], world[std::size_t(i)]);
        }
        character.skinMatrices[std::size_t(i)] = product(world[std::size_t(i)], joint.inverseBind);
    }
    if (reskin) skin(character);
}

}  // namespace m3
