#include "render/loading/zone_sources.h"

#include <stdexcept>
#include <string_view>
#include <utility>

#include "render/formats/asset_path.h"

namespace qv::render {
namespace {

constexpr std::string_view kOpdPath = "zones/vezezoz.opd";
constexpr const char* kBridgeFolder = "live/rududu-bridge/";
constexpr std::int32_t kProbeZone = 1;

// The map is looked up once, when the loader is made.
m3::AssetLoader mappedLoader(m3::AssetLoader inner, std::string mapName) {
    return [inner = std::move(inner), mapName = std::move(mapName)](const std::string& path) {
        return inner(zoneFilePath(path, mapName));
    };
}

LoadCheck throwWhenRaised(std::shared_ptr<const std::atomic<bool>> cancelled, const char* message) {
    return [cancelled = std::move(cancelled), message] {
        if (cancelled->load(std::memory_order_acquire)) throw std::runtime_error(message);
    };
}

}  // namespace

m3::AssetLoader zoneFileLoader(m3::AssetLoader inner, std::int32_t zone) {
    return mappedLoader(std::move(inner), core::zoneMapName(zone));
}

m3::AssetLoader gameDataZoneLoader(m3::AssetLoader inner, std::int32_t zone) {
    return zoneFileLoader(std::move(inner), zone);
}

m3::AssetLoader probeZoneLoader(m3::AssetLoader inner) {
    return mappedLoader(std::move(inner), core::zoneMapName(kProbeZone));
}

m3::AssetLoader selectionZoneLoader(m3::AssetLoader inner, std::string mapName, LoadCheck cancelled) {
    return [inner = std::move(inner), mapName = std::move(mapName),
            cancelled = std::move(cancelled)](const std::string& path) {
        const std::string mapped = zoneFilePath(core::checkAssetPath(path), mapName);
        cancelled();
        return inner(mapped);
    };
}

m3::AssetLoader rududuBridgeLoader(m3::AssetLoader inner) {
    return [inner = std::move(inner)](const std::string& path) { return inner(kBridgeFolder + path); };
}

m3::AssetLoader cachedOpdLoader(m3::AssetLoader inner, const ZoneByteCache& cache) {
    return [inner = std::move(inner), &cache](const std::string& path) {
        if (!cache.bytes.empty() && path == kOpdPath) return cache.bytes;
        return inner(path);
    };
}

m3::AssetLoader cachedShadowLoader(m3::AssetLoader inner, const std::string& mapName, const ZoneByteCache& cache) {
    return [inner = std::move(inner), shadowPath = "zones/" + mapName + ".shadow2", &cache](const std::string& path) {
        if (!cache.bytes.empty() && path == shadowPath) return cache.bytes;
        return inner(path);
    };
}

std::function<bool()> isZoneJobCancelled(std::shared_ptr<const Engine::ZoneLoadJob> job) {
    return [job = std::move(job)] { return job->isCancelled(); };
}

LoadCheck throwIfZoneJobCancelled(std::shared_ptr<const Engine::ZoneLoadJob> job) {
    return [job = std::move(job)] {
        if (job->isCancelled()) throw std::runtime_error("Zone preparation cancelled");
    };
}

m3::ResourceWarning recordZoneResourceGap(std::shared_ptr<Engine::ZoneLoadJob> job) {
    return [job = std::move(job)](const std::string& message) { job->resourceGaps.push_back(message); };
}

LoadCheck throwIfGrassStale(std::shared_ptr<const std::atomic<bool>> cancelled) {
    return throwWhenRaised(std::move(cancelled), "Stale grass preparation");
}

LoadCheck throwIfGrassFloorStale(std::shared_ptr<const std::atomic<bool>> cancelled) {
    return throwWhenRaised(std::move(cancelled), "Stale grass floor preparation");
}

m3::ResourceWarning recordGameDataGap(std::shared_ptr<std::vector<std::string>> gaps) {
    return [gaps = std::move(gaps)](const std::string& message) { gaps->push_back(message); };
}

}  // namespace qv::render
