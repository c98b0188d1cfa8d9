#pragma once

// A zone's precomputed sun-shadow mask (".shadow2", magic "KSB2"), trusted
// only when it provably belongs to the world exactly as it was loaded: same
// algorithm and quality revisions, same compiled algorithm source, a 4096 x
// 4096 mask over the zone's extent, the sun of 13:00 or 14:00, the zone's
// name, the digest of the zone's shadow source graph, and an intact mask.
//
// Runs on the thread that loads the zone; touches no GL state.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "render/formats/asset_loader.h"
#include "render/records/shadow_source_graph.h"
#include "render/records/zone_records.h"

namespace m3 {

// Outcomes of loadStaticShadowCache.
enum StaticShadowOutcome : int {
    kStaticShadowLoaded = 0,
    kStaticShadowAbsent = 1,
    kStaticShadowRejected = 2,
    kStaticShadowGraphIncomplete = 3,
};

// The sun direction a cache baked at `sunHour` must carry.
std::array<float, 3> staticShadowSunDirection(float sunHour);

// Reads and checks a ".shadow2" file against the zone; returns the record
// with `valid` set or throws std::runtime_error with the first failed check
// (or the texts of the reader named "source-verified shadow cache").
StaticShadowCache readStaticShadowCache(std::vector<std::uint8_t> bytes, float expectedExtent,
                                        const std::string& zoneName, const std::array<std::uint8_t, 32>& graphDigest);

// Looks the zone's cache up under "live/static-shadow/v1/<zone>.shadow2",
// then "zones/<zone>.shadow2"; the first that exists decides. `out` ends as
// the valid record (outcome 0) or the empty one, and `message` says why not.
// A candidate counts as absent only when the loader reports that very path
// missing (MissingAssetError); every other loader failure, and an empty
// graph ("Empty shadow source graph"), is thrown to the caller.
int loadStaticShadowCache(const AssetLoader& loader, const std::string& zoneName, float expectedExtent,
                          const ShadowSourceGraph& graph, bool captureComplete, StaticShadowCache& out,
                          std::string& message);

}  // namespace m3
