#pragma once

// Map effect placements: "live/map-fx.txt" (per map name, effects attached to
// a shape of the map's object file with a local transform) and
// "live/npc-fx.txt" (per NPC model, effects attached to a joint).

#include <cstdint>
#include <vector>

#include "render/formats/asset_loader.h"
#include "render/records/map_fx.h"
#include "render/records/world_indicators.h"
#include "render/records/world_objects.h"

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

// Fills `placements` for `zone` (emptied first): the map catalog's rows of
// the zone's map resolved onto the shapes of `objects` (the shape's matrix
// times the row's rotation and position; the scale stays apart), and every
// record of the NPC effect catalog. Throws std::runtime_error: the map
// catalog's texts, "Map FX placement" for a row of the zone's map naming a
// shape the object file lacks, or the loader's text for a missing file.
void loadMapFxPlacements(MapFxPlacements& placements, const m3::AssetLoader& loader, const WorldObjects& objects,
                         std::int32_t zone);

// Removes the placements that show a monument's own effect (effect rank +
// 800066 on the monument's shape), which the monument draws itself, while
// `indicators` is active.
void removeIndicatorEffects(MapFxPlacements& placements, const WorldIndicators& indicators);

}  // namespace qv::render
