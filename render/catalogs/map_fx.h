#pragma once

// Map effect placements: "live/map-fx.txt" (per map name, effects attached to
// a shape of the map's object file with a local transform) and
// "live/npc-fx.txt" (per NPC model, effects attached to a joint).

#include <cstdint>
#include <vector>

#include "render/formats/asset_loader.h"
#include "render/records/map_fx.h"

namespace qv::render {

// The rows of the map catalog in file order. Lines are separated by line
// feeds; empty lines and lines starting with "#" are skipped; a map name is a
// plain token or a double-quoted text with backslash escapes. Throws
// std::runtime_error at the first bad row: "Map FX catalog size bound" (over
// 32 MiB), "Map FX truncated or invalid row", "Map FX row fields", "Map FX
// transform bounds", "Map FX placement count bound" (over 100,000 rows).
std::vector<MapFxRow> parseMapFxCatalog(const std::vector<std::uint8_t>& bytes);

// The records of the NPC effect catalog until the first that does not read
// whole; never fails.
std::vector<NpcFxRecord> parseNpcFxCatalog(const std::vector<std::uint8_t>& bytes);

}  // namespace qv::render
