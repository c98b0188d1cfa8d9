#pragma once

// A zone's environment: its water and, when asked, the map effects event
// zones hang on their objects. The placements come from "vezezoz.opdsub",
// one record per shape of the zone's object file naming an effect bundle and
// where it sits relative to that shape.
//
// Failures are std::runtime_error: the zone water's, "OPDSUB placement
// count", "Invalid FX scale", the path rule's, and the reader's texts under
// "vezezoz.opdsub". A bundle that cannot be read is logged ("MAP_FX_ERROR")
// and the placements naming it are left out; the rest of the zone's effects
// still load.

#include <string>

#include "render/formats/asset_loader.h"
#include "render/records/world_objects.h"
#include "render/records/zone_environment.h"
#include "render/records/zone_records.h"

namespace m3 {

using qv::render::TerrainData;
using qv::render::WorldObjects;

// Resets `environment`, loads the zone's water (see water.h) and, with
// `placements`, the effect placements over `objects`' shapes. On failure the
// environment is partly filled and must be discarded.
void readOpdSub(ZoneEnvironment& environment, const AssetLoader& loader, const TerrainData& terrain,
                const WorldObjects& objects, bool placements, const std::string& zoneName);

}  // namespace m3
