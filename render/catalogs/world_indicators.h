#pragma once

// The rank monuments of zone 21 from "live/world-indicators/layout.txt".
// A file that begins with the line "# own-opd-v1" places them on shapes of
// the zone's own object file, which the reader only checks; otherwise each
// monument is a separate object file that the reader turns, sets on the
// ground and appends to the zone's world objects.

#include <array>
#include <cstdint>

#include "render/formats/asset_loader.h"
#include "render/records/world_indicators.h"
#include "render/records/world_objects.h"
#include "render/records/zone_records.h"

namespace qv::render {

// Resets `indicators` (active exactly for zone 21) and, for zone 21, reads
// the layout. Every line's first eight fields are checked whatever its zone.
// Throws std::runtime_error: "Invalid monument layout", "Monument outside
// map", "Duplicate monument slot", "Own rank source placement metadata",
// "Own rank layout does not match loaded OPD", "Incomplete own rank platform
// layout", "Unexpected animated monument transform", or the loader's and the
// object reader's texts. In the model form `objects` may then hold the
// monuments appended before the failure.
void loadWorldIndicators(WorldIndicators& indicators, const m3::AssetLoader& loader, WorldObjects& objects,
                         const TerrainData& terrain, std::int32_t zone);

// Appends `model` to `objects` turned by `yawDegrees` about the vertical
// axis and moved to `at` (no scale): collision corners, textures after the
// existing ones (texture indices shifted to match), batches with their
// vertices, pivots, normals and centres, and the counts.
void appendPlacedObjects(WorldObjects& objects, const WorldObjects& model, float yawDegrees,
                         const std::array<float, 3>& at);

}  // namespace qv::render
