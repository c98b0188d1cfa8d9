#include "render/formats/login_scene.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

#include "render/formats/byte_reader.h"
#include "render/formats/textures.h"

namespace m3 {
namespace {

constexpr char kMagic[4] = {'L', 'G', 'L', '2'};
constexpr std::int32_t kMaxTextures = 128;
constexpr std::int32_t kMaxTextureBytes = 16777216;
constexpr std::int32_t kMaxTextureSide = 4096;
constexpr std::uint64_t kMaxTexturePixelBytes = 167772160;  // 160 MiB
constexpr std::int32_t kMaxMeshes = 512;
constexpr std::int32_t kMaxVertices = 2000000;
constexpr std::int32_t kMaxIndices = 6000000;
constexpr std::int32_t kMaxTileLayers = 256;
constexpr std::int32_t kMaxGroundVertexCount = 25350;
constexpr int kCheckedGroundElements = 14;  // 14 and 15 pass unchecked

bool isFiniteFloat(float value) { return (std::bit_cast<std::uint32_t>(value) & 0x7f800000u) != 0x7f800000u; }

// The bytes of `count` 32-bit words, or the truncation failure of the first
// word that is not there.
const std::uint8_t* takeWords(ByteReader& reader, std::uint64_t count) {
    if (!reader.has(4 * count)) {
        for (;;) readU32(reader);
    }
    return reader.bytes(4 * count).data();
}

class LoginSceneFile {
public:
    LoginSceneFile(ByteReader& reader, LoginScene& scene) : reader_(reader), scene_(scene) {}

    void read() {
        if (std::memcmp(reader_.bytes(4).data(), kMagic, 4) != 0) throw std::runtime_error("Login scene format");
        readTextures();
        readMeshes();
        readGround();
        reader_.expectEnd();
    }

private:
    void readTextures() {
        const std::int32_t count = qv::core::readCount(reader_, kMaxTextures);
        std::uint64_t pixelBytes = 0;
        for (std::int32_t i = 0; i < count; ++i) {
            const std::int32_t length = qv::core::readCount(reader_, kMaxTextureBytes);
            if (std::uint64_t(length) > reader_.remaining()) throw std::runtime_error("Login texture bounds");
            ByteReader image = ByteReader::over(reader_.bytes(std::uint64_t(length)), "Login image");
            qv::render::TextureImage& texture = scene_.textures.emplace_back();
            readTexture(texture, image);
            image.expectEnd();
            pixelBytes += texture.pixels.size();
            if (texture.width < 1 || texture.width > kMaxTextureSide || texture.height < 1 ||
                texture.height > kMaxTextureSide || pixelBytes > kMaxTexturePixelBytes) {
                throw std::runtime_error("Login texture budget");
            }
        }
    }

    void readMeshes() {
        const std::int32_t count = qv::core::readCount(reader_, kMaxMeshes);
        const std::int32_t textures = std::int32_t(scene_.textures.size());
        std::int64_t vertices = 0;
        std::int64_t indices = 0;
        for (std::int32_t i = 0; i < count; ++i) {
            LoginMesh& mesh = scene_.meshes.emplace_back();
            mesh.texture = reader_.i32le();
            if (mesh.texture < -1 || mesh.texture >= textures) throw std::runtime_error("Login texture index");
            mesh.flags = readU32(reader_);
            mesh.srcBlend = readU32(reader_);
            mesh.dstBlend = readU32(reader_);
            readFloats(reader_, mesh.tint, 4);
            const std::int32_t vertexCount = qv::core::readCount(reader_, kMaxVertices);
            const std::int32_t indexCount = qv::core::readCount(reader_, kMaxIndices);
            vertices += vertexCount;
            indices += indexCount;
            if (vertices > kMaxVertices || indices > kMaxIndices || indexCount % 3 != 0) {
                throw std::runtime_error("Login geometry budget");
            }
            readMeshVertices(mesh, std::uint64_t(vertexCount));
            readMeshIndices(mesh, std::uint64_t(indexCount));
        }
    }

    void readMeshVertices(LoginMesh& mesh, std::uint64_t count) {
        requireFloats(reader_, 9 * count);
        mesh.vertices.resize(std::size_t(count));
        for (LoginVertex& vertex : mesh.vertices) {
            readFloats(reader_, &vertex.position[0], 9);
            for (int k = 0; k < 3; ++k) {
                mesh.boundsMin[k] = std::min(mesh.boundsMin[k], vertex.position[k]);
                mesh.boundsMax[k] = std::max(mesh.boundsMax[k], vertex.position[k]);
            }
        }
    }

    void readMeshIndices(LoginMesh& mesh, std::uint64_t count) {
        const std::uint8_t* at = takeWords(reader_, count);
        mesh.indices.resize(std::size_t(count));
        for (std::uint32_t& index : mesh.indices) {
            index = qv::core::loadLittleEndian<std::uint32_t>(at);
            at += 4;
            if (index >= mesh.vertices.size()) throw std::runtime_error("Login vertex index");
        }
    }

    void readGround() {
        const std::int32_t lastTexture = std::int32_t(scene_.textures.size()) - 1;
        scene_.colormapTexture = qv::core::readCount(reader_, lastTexture);
        scene_.basemapTexture = qv::core::readCount(reader_, lastTexture);
        scene_.firstTileTexture = qv::core::readCount(reader_, lastTexture);
        const std::int32_t tileLayers = lastTexture + 1 - scene_.firstTileTexture;
        if (tileLayers > kMaxTileLayers) throw std::runtime_error("Login tiles");
        if (qv::core::readCount(reader_, kLoginGroundSide) != kLoginGroundSide) {
            throw std::runtime_error("Login height grid");
        }
        qv::render::TerrainData& ground = scene_.ground;
        constexpr std::size_t samples = std::size_t(kLoginGroundSide) * kLoginGroundSide;
        ground.size = kLoginGroundSide;
        requireFloats(reader_, samples);
        ground.heights.resize(samples);
        readFloats(reader_, ground.heights.data(), samples);
        const std::uint8_t* words = takeWords(reader_, samples);
        ground.tileWords.resize(samples);
        for (std::size_t i = 0; i < samples; ++i) {
            ground.tileWords[i] = qv::core::loadLittleEndian<std::uint32_t>(words + 4 * i);
        }
        if (std::size_t(qv::core::readCount(reader_, kMaxGroundVertexCount)) != kLoginGroundVertices) {
            throw std::runtime_error("Login ground topology");
        }
        scene_.groundVertices.resize(kLoginGroundVertices);
        const float layers = float(tileLayers);
        for (GroundVertex& vertex : scene_.groundVertices) {
            std::memcpy(vertex.values, reader_.bytes(sizeof vertex.values).data(), sizeof vertex.values);
            for (int k = 0; k < kCheckedGroundElements; ++k) {
                if (!isFiniteFloat(vertex.values[k])) throw std::runtime_error("Login ground finite");
            }
            for (int k : {8, 11}) {
                if (!(vertex.values[k] >= -1.0f && vertex.values[k] < layers)) {
                    throw std::runtime_error("Login ground tile");
                }
            }
        }
    }

    ByteReader& reader_;
    LoginScene& scene_;
};

}  // namespace

LoginScene readLoginScene(const AssetLoader& loader, const LoginCastBuilder& buildCast) {
    std::vector<std::uint8_t> bytes = loader(kLoginScenePath);
    if (bytes.size() >= kMaxLoginSceneBytes) throw std::runtime_error("Login scene size");
    LoginScene scene;
    scene.sourceBytes = bytes.size();
    {
        ByteReader reader(std::move(bytes), "Lumora green login");
        LoginSceneFile(reader, scene).read();
    }
    readLoginGrass(scene, loader);
    scene.cast = buildCast(loader, scene.ground);
    return scene;
}

}  // namespace m3
