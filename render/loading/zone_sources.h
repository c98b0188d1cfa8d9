#pragma once

// Zone file sources: the loaders each loading context hands to the zone
// readers. Readers ask for the current zone's files under the fixed base
// "zones/vezezoz." (for example "zones/vezezoz.opd"); a zone file source
// rewrites that base to its zone's map ("zones/" + map + "." + the rest) and
// passes every other path through. Also here: the byte caches of the zone
// worker and the small checks and recorders handed to the readers.
//
// Every wrapper owns a copy of its inner loader and immutable values, so
// copies may be called from several threads at once (the world prefetch
// readers call copies of zoneFileLoader beside the zone worker). Errors of
// the inner loader pass through unchanged; an empty inner loader or check
// fails with std::bad_function_call.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "render/formats/asset_loader.h"
#include "render/loading/resource_warning.h"
#include "render/records/engine.h"
#include "render/zonemaps/zone_maps.h"

namespace qv::render {

// A check handed to the readers between pieces of work: returns, or throws
// to end the load.
using LoadCheck = std::function<void()>;

// The zone worker's and the game-data preparation's loader of `zone`. The map
// is looked up first: a zone without one fails here with "Unsupported
// Lumora zone: " + zone, before any file is read.
m3::AssetLoader zoneFileLoader(m3::AssetLoader inner, std::int32_t zone);
m3::AssetLoader gameDataZoneLoader(m3::AssetLoader inner, std::int32_t zone);
// The graphics probe scene's loader: the map of zone 1.
m3::AssetLoader probeZoneLoader(m3::AssetLoader inner);
// The selection scene's loader: the path rule first (so a backslash or a
// capital is normalised before the map base rule), then the cancellation
// check, then the inner loader.
m3::AssetLoader selectionZoneLoader(m3::AssetLoader inner, std::string mapName, LoadCheck cancelled);
// Every path read from under "live/rududu-bridge/".
m3::AssetLoader rududuBridgeLoader(m3::AssetLoader inner);

// The OPD bytes the reveal stage keeps, and the shadow bytes the terrain
// stage keeps, for the later stages of the same zone job. Filled and read on
// the zone worker thread only; the loaders below read the cache at each call
// and must not outlive it (both belong to the same job run).
struct ZoneByteCache {
    std::vector<std::uint8_t> bytes;
};

// "zones/vezezoz.opd" (exactly) from the cache when it holds bytes, as a
// copy; every other path, or an empty cache, through `inner`.
m3::AssetLoader cachedOpdLoader(m3::AssetLoader inner, const ZoneByteCache& cache);
// "zones/" + map + ".shadow2" from the cache when it holds bytes, as a copy;
// everything else through `inner` (the zone file loader).
m3::AssetLoader cachedShadowLoader(m3::AssetLoader inner, const std::string& mapName, const ZoneByteCache& cache);

// The zone job's checks and recorder. The cancelled flag is raised by the
// frame thread with release order and read here with acquire order.
std::function<bool()> isZoneJobCancelled(std::shared_ptr<const Engine::ZoneLoadJob> job);
// Throws std::runtime_error "Zone preparation cancelled" once the flag is up.
LoadCheck throwIfZoneJobCancelled(std::shared_ptr<const Engine::ZoneLoadJob> job);
// Appends each message to the job's resource gap list (worker thread only).
m3::ResourceWarning recordZoneResourceGap(std::shared_ptr<Engine::ZoneLoadJob> job);

// The game-data preparation's checks: std::runtime_error "Stale grass
// preparation" and "Stale grass floor preparation" once its run has been
// superseded (its cancelled flag raised), and the recorder of its resource
// gaps (preparation thread only).
LoadCheck throwIfGrassStale(std::shared_ptr<const std::atomic<bool>> cancelled);
LoadCheck throwIfGrassFloorStale(std::shared_ptr<const std::atomic<bool>> cancelled);
m3::ResourceWarning recordGameDataGap(std::shared_ptr<std::vector<std::string>> gaps);

}  // namespace qv::render
