#include "render/formats/plug_file.h"

#include <algorithm>
#include <atomic>
#include <span>
#include <stdexcept>
#include <vector>

#include "core/crypto/fnv1a.h"
#include "render/formats/asset_path.h"
#include "render/formats/byte_reader.h"
#include "render/formats/format_settings.h"
#include "render/formats/pmesh.h"
#include "render/formats/textures.h"
#include "render/records/matrix.h"

namespace m3 {
namespace {

constexpr std::uint64_t kSkippedAfterName = 4;
constexpr std::uint64_t kSkippedAfterScale = 92;
constexpr std::int32_t kMaxMetadata = 10000;
constexpr std::uint64_t kMetadataBytes = 12;
constexpr std::uint64_t kTrailerBytes = 8;  // a metadata count needs this much left
constexpr std::uint32_t kHullFlagPresent = 1;

[[noreturn]] void fail(const char* message) { throw std::runtime_error(message); }

std::atomic<std::uint64_t> hullCounter{0};

// The reflection through the plane x = 0 of a column-major rotation: row 1
// and row 2 of column 0, and row 0 of columns 1 and 2.
constexpr std::size_t kMirroredElements[] = {1, 2, 4, 8};

bool isAuditedPlaceholder(const std::string& normalised, std::span<const std::uint8_t> file) {
    const std::uint64_t digest = qv::core::fnv1a64(file.data(), file.size());
    const std::shared_ptr<const FormatSettings> settings = formatSettings();
    return std::any_of(settings->placeholders.begin(), settings->placeholders.end(),
                       [&](const AuditedPlaceholder& audited) {
                           return audited.path == normalised && audited.size == file.size() && audited.digest == digest;
                       });
}

Matrix4 product(const Matrix4& a, const Matrix4& b) {
    Matrix4 out;
    qv::render::multiplyMatrix4(out.data(), b.data(), a.data());
    return out;
}

void appendRigidVertex(Part& part, const Matrix4& a, const MeshVertex& source, std::int32_t joint,
                       std::uint16_t index) {
    SkinVertex& vertex = part.vertices.emplace_back();
    const float* p = source.position;
    const float* n = source.normal;
    std::array<float, 3> normal;
    for (int r = 0; r < 3; ++r) {
        const auto at = [&](int c) { return a[std::size_t(4 * c + r)]; };
        vertex.position[r] = at(0) * p[0] + at(1) * p[1] + at(2) * p[2] + at(3);
        normal[std::size_t(r)] = at(0) * n[0] + at(1) * n[1] + at(2) * n[2];
    }
    const std::array<float, 3> unit = qv::render::normalizeVector3(normal);
    std::copy(unit.begin(), unit.end(), vertex.normal);
    vertex.joints = {joint};
    vertex.weights = {1.0f};
    part.indices.push_back(index);
    part.uvIndices.push_back(index);
    part.uvs.push_back({source.uv[0], source.uv[1]});
}

}  // namespace

std::uint64_t nextHullId() { return hullCounter.fetch_add(1) + 1; }

void readPlug(Character& character, const AssetLoader& loader, const std::string& path, std::int32_t jointOverride,
              bool mirror, float scale) {
    const std::string normalised = qv::core::checkAssetPath(path);
    const std::vector<std::uint8_t> bytes = loader(normalised);
    ByteReader file = ByteReader::over(std::span<const std::uint8_t>(bytes), normalised);

    skipShortString(file);
    file.skip(kSkippedAfterName);
    const std::int32_t fileJoint = std::int32_t(readU32(file));
    const std::int32_t joint = jointOverride >= 0 ? jointOverride : fileJoint;
    if (joint < 0 || std::size_t(joint) >= character.joints.size()) fail("Invalid plug bone");

    float offset[3];
    readFloats(file, offset, 3);
    Matrix4 placement;
    readFloats(file, placement.data(), 16);
    float scales[3];
    readFloats(file, scales, 3);
    for (float& s : scales) s *= scale;
    if (mirror) {
        offset[0] = -offset[0];
        for (std::size_t element : kMirroredElements) placement[element] = -placement[element];
    }
    file.skip(kSkippedAfterScale);
    std::string meshPath;
    std::string texturePath;
    readShortString(file, meshPath);
    readShortString(file, texturePath);

    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 4; ++r) placement[std::size_t(4 * c + r)] *= scales[c];
    }
    for (int r = 0; r < 3; ++r) placement[std::size_t(12 + r)] = scales[r] * offset[r];
    Matrix4 bind;
    invertMatrix(bind.data(), character.joints[std::size_t(joint)].inverseBind.data());
    const Matrix4 attachment = product(bind, placement);

    if (meshPath.empty() && !texturePath.empty()) fail("Nonempty plug texture without an authored mesh");
    std::vector<MeshVertex> mesh;
    if (!meshPath.empty()) {
        ByteReader meshFile({}, std::string());
        openAssetReader(loader, meshFile, meshPath);
        mesh = loadPmesh(meshFile, true);
        if (mesh.size() > kMaxPlugVertices) fail("Plug vertex count");
    }

    Part part;
    part.path = path;
    part.texturePath = texturePath;
    part.texture =
        texturePath.empty() ? whiteTexture() : readStaticTexture(loader, qv::core::checkAssetPath(texturePath));
    part.bone = joint;
    part.attachment = attachment;

    if (file.remaining() >= kTrailerBytes) {
        if (qv::core::readCount(file, kMaxMetadata) > 0) file.skip(kMetadataBytes);
    }
    if (file.remaining() >= 4) {
        const std::uint32_t hull = readU32(file);
        if (hull > kHullFlagPresent) fail("Invalid plug FX hull flag");
        if (hull == kHullFlagPresent) part.hullVertices = loadPmesh(file, false);
    }

    if (meshPath.empty() && part.hullVertices.empty()) {
        if (file.remaining() > 0) {
            if (!isAuditedPlaceholder(normalised, bytes)) {
                throw std::runtime_error("Unaudited metadata in empty plug " + path);
            }
            file.skip(file.remaining());
        }
        file.expectEnd();
        return;
    }
    if (!part.hullVertices.empty()) part.hullId = nextHullId();

    part.vertices.reserve(mesh.size());
    for (std::size_t i = 0; i < mesh.size(); ++i) appendRigidVertex(part, attachment, mesh[i], joint, std::uint16_t(i));
    part.output.resize(mesh.size());
    character.parts.push_back(std::move(part));
}

}  // namespace m3
