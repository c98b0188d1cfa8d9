#include "render/formats/bc1_cache.h"

#include <cstring>
#include <memory>

#include "core/crypto/sha256.h"

namespace m3 {
namespace {

constexpr std::uint64_t kHeaderBytes = 44;  // magic, digest, record count
constexpr std::int32_t kMaxRecords = 256;
constexpr std::uint8_t kNoRecord = 0;
constexpr std::uint8_t kRecord = 1;

using Digest = std::array<std::uint8_t, 32>;

Digest digestOf(ByteReader& reader) {
    const std::uint64_t position = reader.position();
    reader.seek(0);
    const std::span<const std::uint8_t> all = reader.bytes(reader.size());
    reader.seek(position);
    return qv::core::sha256(all.data(), all.size());
}

std::vector<qv::render::SharedBytes> readCache(const AssetLoader& loader, const std::string& gttPath,
                                               ByteReader& gttReader, std::int32_t textures) {
    const std::string path = kBc1CacheFolder + gttPath;
    std::vector<std::uint8_t> bytes = loader(path);
    if (bytes.size() > kHeaderBytes + (kBc1TileBytes + 1) * std::uint64_t(textures)) return {};
    ByteReader reader(std::move(bytes), path);
    if (std::memcmp(reader.bytes(8).data(), kBc1CacheMagic, 8) != 0) return {};
    Digest stored{};
    reader.read(stored.data(), stored.size());
    if (stored != digestOf(gttReader)) return {};
    if (qv::core::readCount(reader, kMaxRecords) != textures) return {};
    std::vector<qv::render::SharedBytes> entries(static_cast<std::size_t>(textures));
    for (qv::render::SharedBytes& entry : entries) {
        const std::uint8_t flag = reader.u8();
        if (flag == kNoRecord) continue;
        if (flag != kRecord) return {};
        const std::span<const std::uint8_t> chain = reader.bytes(kBc1TileBytes);
        entry = std::make_shared<const std::vector<std::uint8_t>>(chain.begin(), chain.end());
    }
    if (reader.remaining() != 0) return {};
    return entries;
}

}  // namespace

std::vector<qv::render::SharedBytes> loadBc1TerrainCache(const AssetLoader& loader, const std::string& gttPath,
                                                         ByteReader& gttReader, std::int32_t textures) {
    try {
        return readCache(loader, gttPath, gttReader, textures);
    } catch (const std::exception&) {
        // A missing, short or unreadable cache only means the RGBA tiles serve.
        return {};
    }
}

}  // namespace m3
