#pragma once

// The clan flag anchors of a zone: in the map "vezezoz" the flag list
// "zones/vezezoz.flag" names ten points "1" to "10" on which the clans' flags
// stand. Every other map, and every fault of the list, leaves the flags
// disabled without failing the zone load.

#include <cstdint>

#include "render/formats/asset_loader.h"
#include "render/records/zone_records.h"

namespace m3 {

using qv::render::ClanFlagAnchor;
using qv::render::ClanFlags;

inline constexpr const char* kClanFlagList = "zones/vezezoz.flag";

// Resets `flags`, then, when the zone's map is "vezezoz", reads its flag list
// through `loader`: all ten anchors valid and `enabled` set, or no anchor
// valid and `failure` holding the reason ("Flag list version", "Duplicate
// clan flag anchor", "Clan flag anchor transform", "Incomplete clan flag
// anchors", the loader's or the reader's text). Throws only for a zone
// without a map ("Unsupported Lumora zone: " + zone).
void loadClanFlags(ClanFlags& flags, const AssetLoader& loader, std::int32_t zone);

}  // namespace m3
