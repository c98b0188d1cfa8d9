#pragma once

// Capture of a zone's shadow source graph: while the zone's shadow inputs
// load, every file read is entered here with the digest of its bytes, so a
// baked shadow cache can later prove it was made from exactly these files.
// A graph belongs to one capture on one thread and has no lock of its own.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "render/formats/asset_loader.h"
#include "render/records/shadow_source_graph.h"

namespace m3 {

// Enters `path` (normalised by the asset path rule) with the SHA-256 of
// `bytes`. The shadow files themselves (".shadow", ".shadow2") are skipped.
// Throws "World source changed during shadow graph capture" when the path is
// already there with another digest, and the path rule's error for a bad path.
void recordShadowSource(ShadowSourceGraph& graph, const std::string& path, const std::vector<std::uint8_t>& bytes);

// A loader that reads through `loader` (whose failures pass through, with
// nothing recorded) and records what it read in `graph`: every path except
// the derived texture caches ("live/pc-world-textures/v1/",
// "live/terrain-bc1/v1/"), a path under the zone file base "zones/vezezoz."
// recorded under the zone's own map name. The graph belongs to one load on
// one thread and must outlive the loader.
AssetLoader trackShadowSources(AssetLoader loader, const std::string& mapName, ShadowSourceGraph& graph);

// SHA-256 of the whole vector (the empty message for an empty one).
std::array<std::uint8_t, 32> sha256Bytes(const std::vector<std::uint8_t>& bytes);

}  // namespace m3

namespace qv::render {

// The vector scaled to unit length, or (0, 1, 0) when its length is not
// above 1e-8.
std::array<float, 3> normalizeDirection(const std::array<float, 3>& v);

}  // namespace qv::render
