#pragma once

// Writers of the text catalogs that dress the live scene: NPC models and
// plugs, weapon effect items, map and NPC effect placements and the rank
// monument layout, from the records their readers fill. Numbers are written
// in the classic locale, floats with nine significant digits.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "render/records/map_fx.h"
#include "render/records/npc_plugs.h"

namespace qv::testing {

inline constexpr const char* kNpcModelsPath = "live/npcs.txt";
inline constexpr const char* kNpcPlugsPath = "live/npc-plugs.txt";
inline constexpr const char* kWeaponFxItemsPath = "live/weapon-fx-items.txt";
inline constexpr const char* kMapFxPath = "live/map-fx.txt";
inline constexpr const char* kNpcFxPath = "live/npc-fx.txt";

// One number a line.
std::string writeNpcModels(const std::vector<std::int32_t>& models);
// One record a line: model, variant, extra, bone, tag, path.
std::string writeNpcPlugs(const std::vector<render::NpcPlugEntry>& plugs);
// One "item effect" pair a line.
std::string writeWeaponFxItems(const std::map<std::uint32_t, std::int32_t>& items);
// A comment line, then one row a line; a map name with blanks, quotes or
// backslashes is written in double quotes with backslash escapes.
std::string writeMapFx(const std::vector<render::MapFxRow>& rows);
// One ten-field record a line.
std::string writeNpcFx(const std::vector<render::NpcFxRecord>& records);

inline constexpr const char* kMonumentLayoutPath = "live/world-indicators/layout.txt";

// One line of the monument layout as stored. The own-object form adds the
// platform's shape, its height and a value nothing reads.
struct MonumentLine {
    std::int32_t zone = 21;
    std::int32_t nation = 1;
    std::int32_t rank = 1;
    float x = 0;
    float z = 0;
    float yaw = 0;
    float figureHeight = 0;
    float scale = 1;
    std::int32_t shape = 0;
    float y = 0;
    float unused = 0;
};

// The own-object form begins with the line "# own-opd-v1" and writes eleven
// fields a line; the model form a comment line and eight fields a line.
std::string writeMonumentLayout(const std::vector<MonumentLine>& lines, bool ownObjects);

}  // namespace qv::testing
