#include "render/frame/shadow_sources.h"

#include <stdexcept>

#include "core/crypto/sha256.h"
#include "render/formats/asset_path.h"
#include "render/records/matrix.h"
#include "render/zonemaps/zone_maps.h"

namespace m3 {

void recordShadowSource(ShadowSourceGraph& graph, const std::string& path, const std::vector<std::uint8_t>& bytes) {
    if (path.ends_with(".shadow") || path.ends_with(".shadow2")) return;
    std::string key = qv::core::checkAssetPath(path);
    const std::array<std::uint8_t, 32> digest = sha256Bytes(bytes);
    const auto [entry, added] = graph.sources.emplace(std::move(key), digest);
    if (!added && entry->second != digest) {
        throw std::runtime_error("World source changed during shadow graph capture");
    }
}

AssetLoader trackShadowSources(AssetLoader loader, const std::string& mapName, ShadowSourceGraph& graph) {
    return [loader = std::move(loader), mapName, &graph](const std::string& path) {
        std::vector<std::uint8_t> bytes = loader(path);
        // The derived texture caches are made from the sources, not sources.
        if (path.starts_with("live/pc-world-textures/v1/") || path.starts_with("live/terrain-bc1/v1/")) return bytes;
        recordShadowSource(graph, zoneFilePath(path, mapName), bytes);
        return bytes;
    };
}

std::array<std::uint8_t, 32> sha256Bytes(const std::vector<std::uint8_t>& bytes) {
    return qv::core::sha256(bytes.data(), bytes.size());
}

}  // namespace m3

namespace qv::render {

std::array<float, 3> normalizeDirection(const std::array<float, 3>& v) { return normalizeVector3(v); }

}  // namespace qv::render
