#include "render/formats/static_shadow_cache.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "assets/source/asset_source.h"
#include "core/crypto/sha256.h"
#include "render/formats/byte_reader.h"
#include "render/formats/format_settings.h"
#include "render/records/matrix.h"

namespace m3 {
namespace {

constexpr char kMagic[4] = {'K', 'S', 'B', '2'};
constexpr std::uint32_t kAlgorithmRevision = 2;
constexpr std::uint32_t kQualityRevision = 1;
constexpr std::int32_t kMaskSide = 4096;
constexpr float kExtentTolerance = 0.01f;
constexpr float kDirectionTolerance = 1e-6f;
constexpr float kMaxQuality = 4.0f;
constexpr const char* kCandidateFolders[] = {"live/static-shadow/v1/", "zones/"};
constexpr const char* kExtension = ".shadow2";

using Digest = std::array<std::uint8_t, 32>;

Digest readDigest(ByteReader& reader) {
    Digest digest{};
    reader.read(digest.data(), digest.size());
    return digest;
}

bool matchesZone(const StaticShadowCache& cache, const std::array<float, 3>& direction, float expectedExtent) {
    const std::array<float, 3> expected = staticShadowSunDirection(cache.sunHour);
    for (int i = 0; i < 3; ++i) {
        if (!(std::fabs(direction[std::size_t(i)] - expected[std::size_t(i)]) < kDirectionTolerance)) return false;
    }
    return cache.size == kMaskSide && std::fabs(cache.extent - expectedExtent) < kExtentTolerance &&
           (cache.sunHour == 13.0f || cache.sunHour == 14.0f) && cache.quality > 0.0f &&
           cache.quality <= kMaxQuality;
}

}  // namespace

std::array<float, 3> staticShadowSunDirection(float sunHour) {
    const float angle = sunHour / 24.0f * 6.2831855f + 4.712389f;
    return qv::render::normalizeVector3({std::cos(angle), std::sin(angle), 0.3f});
}

StaticShadowCache readStaticShadowCache(std::vector<std::uint8_t> bytes, float expectedExtent,
                                        const std::string& zoneName, const Digest& graphDigest) {
    // The reader borrows the file: its tail becomes the mask in place.
    ByteReader reader = ByteReader::over(std::span<const std::uint8_t>(bytes), "source-verified shadow cache");
    if (std::memcmp(reader.bytes(4).data(), kMagic, 4) != 0) throw std::runtime_error("Expected KSB2 shadow cache");
    StaticShadowCache cache;
    cache.algorithmRevision = readU32(reader);
    cache.qualityRevision = readU32(reader);
    if (cache.algorithmRevision != kAlgorithmRevision || cache.qualityRevision != kQualityRevision) {
        throw std::runtime_error("Shadow algorithm/quality revision changed");
    }
    if (readDigest(reader) != formatSettings()->shadowAlgorithmDigest) {
        throw std::runtime_error("Shadow compiled algorithm source changed");
    }
    cache.size = qv::core::readCount(reader, kMaskSide);
    cache.extent = readFloat(reader);
    cache.sunHour = readFloat(reader);
    std::array<float, 3> direction{};
    for (float& component : direction) component = readFloat(reader);
    cache.quality = readFloat(reader);
    if (!matchesZone(cache, direction, expectedExtent)) {
        throw std::runtime_error("Shadow geometry/sun/quality does not match");
    }
    std::string identity;
    readShortString(reader, identity);
    if (identity != zoneName) throw std::runtime_error("Shadow map identity mismatch");
    cache.sourceGraphDigest = readDigest(reader);
    if (cache.sourceGraphDigest != graphDigest) throw std::runtime_error("Shadow source graph changed");
    const Digest maskDigest = readDigest(reader);
    const std::uint64_t maskAt = reader.position();
    reader.skip(std::uint64_t(cache.size) * std::uint64_t(cache.size));
    reader.expectEnd();
    // 16 MiB: shifted to the front of the file's own buffer, which then is
    // the mask, rather than copied into a second one.
    bytes.erase(bytes.begin(), bytes.begin() + std::ptrdiff_t(maskAt));
    cache.mask = std::move(bytes);
    if (qv::core::sha256(cache.mask.data(), cache.mask.size()) != maskDigest) {
        throw std::runtime_error("Shadow mask integrity mismatch");
    }
    cache.valid = true;
    return cache;
}

int loadStaticShadowCache(const AssetLoader& loader, const std::string& zoneName, float expectedExtent,
                          const ShadowSourceGraph& graph, bool captureComplete, StaticShadowCache& out,
                          std::string& message) {
    out = StaticShadowCache{};
    if (!captureComplete) {
        message = "World source graph incomplete; live cascades retained";
        return kStaticShadowGraphIncomplete;
    }
    if (graph.sources.empty()) throw std::runtime_error("Empty shadow source graph");
    for (const char* folder : kCandidateFolders) {
        const std::string path = folder + zoneName + kExtension;
        std::vector<std::uint8_t> bytes;
        try {
            bytes = loader(path);
        } catch (const qv::core::MissingAssetError& missing) {
            // Not found, or removed by the patch: only for this very path is
            // the candidate absent; anything else is the caller's problem.
            if (missing.path != path) throw;
            continue;
        }
        try {
            out = readStaticShadowCache(std::move(bytes), expectedExtent, zoneName, graph.digest());
        } catch (const std::exception& rejected) {
            out = StaticShadowCache{};
            message = rejected.what();
            return kStaticShadowRejected;
        }
        message.clear();
        return kStaticShadowLoaded;
    }
    message = "Source shadow cache absent";
    return kStaticShadowAbsent;
}

}  // namespace m3
