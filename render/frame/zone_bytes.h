#pragma once

// The CPU size of a loaded zone, for the residency limits.

#include <cstdint>

namespace m3 {
struct ShadowSourceGraph;
struct ZoneEnvironment;
}  // namespace m3

namespace qv::render {

struct SpatialGrid;
struct TerrainData;
struct WorldObjects;

// The byte lengths of the zone's arrays (terrain, grass, object batches and
// their vertices, textures, collision cells, environment batches), the static
// shadow mask counted as at least 16 MiB, and per shadow source its key
// length plus 128; then one eighth more for what the arrays do not show.
// `environment` and `sources` may be null.
std::uint64_t estimateZoneBytes(const TerrainData& terrain, const WorldObjects& objects, const SpatialGrid& collision,
                                const ::m3::ZoneEnvironment* environment = nullptr,
                                const ::m3::ShadowSourceGraph* sources = nullptr);

}  // namespace qv::render
