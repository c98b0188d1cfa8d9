#include "render/catalogs/cape_catalog.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <span>
#include <stdexcept>
#include <string>

#include "render/catalogs/token_stream.h"
#include "render/formats/asset_path.h"
#include "render/formats/byte_reader.h"
#include "render/formats/textures.h"
#include "render/records/matrix.h"

namespace m3 {
namespace {

constexpr const char* kCapeListPath = "live/capes.txt";
constexpr const char* kCapeTypesPath = "live/cape-types.tsv";
constexpr const char* kPlugReaderName = "cape plug";
constexpr std::int32_t kRaceModelKind = 3;  // such capes use the plug of race + 100
constexpr std::int32_t kRaceModelOffset = 100;
constexpr std::uint64_t kSkippedAfterName = 4;
constexpr std::uint64_t kSkippedAfterScale = 92;
constexpr int kMeshVertexFloats = 8;
constexpr float kMinHeight = 0.1f;

[[noreturn]] void fail(const std::string& message) { throw std::runtime_error(message); }

std::string formatted(const char* format, std::int32_t value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::set<std::string> listedCapeFiles(const AssetLoader& loader) {
    TokenStream tokens(loader(kCapeListPath));
    std::set<std::string> names;
    std::string name;
    while (tokens.read(name)) names.insert(name);
    return names;
}

// The kind of the first row of the code; -1 when there is none.
std::int32_t capeKind(const AssetLoader& loader, std::int32_t code) {
    TokenStream tokens(loader(kCapeTypesPath));
    std::int32_t rowCode = 0;
    std::int32_t kind = 0;
    while (tokens.group(rowCode, kind) == TokenStream::Group::kRead) {
        if (rowCode == code) return kind;
    }
    return -1;
}

void requireListed(const std::set<std::string>& listed, const std::string& name, const char* message) {
    if (!listed.contains(name)) fail(message + name);
}

// The plug's bone and placement (scale, then the plug matrix, then the
// offset) and the normalised path of its mesh.
std::string readCapePlug(CapeRecord& cape, const AssetLoader& loader, const std::string& name) {
    ByteReader reader(loader(name), kPlugReaderName);
    skipShortString(reader);
    reader.skip(kSkippedAfterName);
    cape.bone = std::int32_t(readU32(reader));
    float offset[3];
    readFloats(reader, offset, 3);
    Matrix4 placement;
    readFloats(reader, placement.data(), 16);
    float scale[3];
    readFloats(reader, scale, 3);
    reader.skip(kSkippedAfterScale);
    std::string meshPath;
    readShortString(reader, meshPath);
    skipShortString(reader);

    Matrix4 scaling = qv::render::kIdentity4;
    scaling[0] = scale[0];
    scaling[5] = scale[1];
    scaling[10] = scale[2];
    qv::render::multiplyMatrix4(cape.transform.data(), scaling.data(), placement.data());
    for (int i = 0; i < 3; ++i) cape.transform[std::size_t(12 + i)] = offset[i] * scale[i];
    return qv::core::checkAssetPath(std::move(meshPath));
}

void readCapeMesh(CapeRecord& cape, const AssetLoader& loader, const std::string& path) {
    ByteReader reader({}, std::string());
    openAssetReader(loader, reader, path);
    const std::int32_t vertexCount = qv::core::readCount(reader, kMaxCapeVertices);
    requireFloats(reader, std::uint64_t(vertexCount) * kMeshVertexFloats);
    std::vector<MeshVertex> vertices(static_cast<std::size_t>(vertexCount));
    for (MeshVertex& vertex : vertices) {
        float values[kMeshVertexFloats];
        readFloats(reader, values, kMeshVertexFloats);
        std::copy(values, values + 3, vertex.position);
        std::copy(values + 3, values + 6, vertex.normal);
        std::copy(values + 6, values + 8, vertex.uv);
    }
    const std::int32_t indexCount = qv::core::readCount(reader, kMaxCapeIndices);
    if (indexCount % 3 != 0) fail("Cape triangle count");
    cape.triangles.reserve(std::min<std::uint64_t>(std::uint64_t(indexCount), reader.remaining() / 2));
    for (std::int32_t i = 0; i < indexCount; ++i) {
        const std::uint16_t index = reader.u16le();
        if (index >= vertices.size()) fail("Cape index");
        cape.triangles.push_back(vertices[index]);
    }
    reader.expectEnd();
}

qv::render::TextureImage readCapeTexture(const AssetLoader& loader, const std::string& name) {
    ByteReader reader(loader(name), name);
    qv::render::TextureImage image;
    readTexture(image, reader);
    return image;
}

void blendPixels(qv::render::TextureImage& image, std::int32_t width, std::int32_t height,
                 std::span<const std::uint8_t> overlay) {
    if (width <= 0 || height <= 0 || overlay.size() < std::size_t(width) * std::size_t(height) * 4) return;
    std::vector<std::uint8_t>& out = image.ownPixels();
    for (std::int64_t i = 0; i < image.height; ++i) {
        for (std::int64_t j = 0; j < image.width; ++j) {
            const std::size_t at = std::size_t(i * image.width + j) * 4;
            if (at + 4 > out.size()) return;
            const std::size_t from = std::size_t((i * height / image.height) * width + j * width / image.width) * 4;
            const unsigned a = overlay[from + 3];
            for (std::size_t c = 0; c < 3; ++c) {
                out[at + c] = std::uint8_t((overlay[from + c] * a + out[at + c] * (255 - a)) / 255);
            }
        }
    }
}

}  // namespace

void blendOver(qv::render::TextureImage& image, const qv::render::TextureImage& overlay) {
    blendPixels(image, overlay.width, overlay.height, overlay.pixelBytes());
}

void buildCape(CapeRecord& cape, const AssetLoader& loader, std::int32_t code, std::int32_t red, std::int32_t green,
               std::int32_t blue, std::int32_t race, bool keepLayers) {
    cape = CapeRecord{};
    if (code < 0 || code == kNoCape) return;
    const std::set<std::string> listed = listedCapeFiles(loader);
    const std::int32_t kind = capeKind(loader, code);
    if (kind < 0) fail("Own cape type missing: " + std::to_string(code));
    const std::string plug =
        formatted("item/cloak_%03d.m3cplug", kind == kRaceModelKind ? race + kRaceModelOffset : race);
    requireListed(listed, plug, "Own exact cape race/model missing: ");
    readCapeMesh(cape, loader, readCapePlug(cape, loader, plug));

    if (!cape.triangles.empty()) {
        const auto [low, high] =
            std::minmax_element(cape.triangles.begin(), cape.triangles.end(),
                                [](const MeshVertex& a, const MeshVertex& b) { return a.position[1] < b.position[1]; });
        cape.topY = high->position[1];
        const float span = cape.topY - low->position[1];
        cape.height = span > kMinHeight ? span : kMinHeight;
    }
    cape.restTriangles = cape.triangles;
    cape.swayA.assign(cape.triangles.size(), 0);
    cape.swayB.assign(cape.triangles.size(), 0);

    const std::string colour = formatted("item/cloak_c_%02d.dxt", code % 100);
    requireListed(listed, colour, "Own exact cape color missing: ");
    cape.texture = readCapeTexture(loader, colour);
    const std::int32_t patternNumber = code / 100;
    qv::render::TextureImage pattern;
    if (patternNumber >= 1) {
        const std::string name = formatted("item/cloak_m_%02d.dxt", patternNumber);
        requireListed(listed, name, "Own exact cape pattern missing: ");
        pattern = readCapeTexture(loader, name);
    }
    if (keepLayers) {
        cape.baseColour = cape.texture;
        cape.pattern = std::move(pattern);
        qv::render::composeCapePreview(cape, red, green, blue);
    } else {
        cape.texture.tint(red, green, blue);
        if (patternNumber >= 1) blendOver(cape.texture, pattern);
    }
    cape.ready = true;
}

}  // namespace m3

namespace qv::render {

void composeCapePreview(PreparedCape::Result& cape, std::int32_t red, std::int32_t green, std::int32_t blue) {
    if (!cape.baseColour.hasPixels()) throw std::runtime_error("Cape preview tint source missing");
    cape.texture.width = cape.baseColour.width;
    cape.texture.height = cape.baseColour.height;
    cape.texture.sharedPixels.reset();
    cape.texture.pixels.assign(cape.baseColour.pixelBytes().begin(), cape.baseColour.pixelBytes().end());
    cape.texture.tint(red, green, blue);
    if (cape.pattern.hasPixels()) m3::blendOver(cape.texture, cape.pattern);
    if (!cape.emblem.pixels.empty()) {
        m3::blendPixels(cape.texture, cape.emblem.width, cape.emblem.height, cape.emblem.pixels);
    }
}

void attachCapeEmblem(PreparedCape::Result& cape, std::int32_t width, std::int32_t height,
                      const std::vector<std::uint8_t>& pixels) {
    cape.emblem.width = width;
    cape.emblem.height = height;
    cape.emblem.pixels = pixels;
}

}  // namespace qv::render
