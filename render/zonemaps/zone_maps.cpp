#include "render/zonemaps/zone_maps.h"

#include <stdexcept>
#include <string_view>

namespace qv::core {
namespace {

// Null for a zone without a map. The switch keeps the table in the shape of
// the zone list; zones 0 and below and above 199 never reach it.
const char* mapOf(int zone) noexcept {
    if (static_cast<unsigned>(zone) - 1u > 198u) return nullptr;
    switch (zone) {
        case 1: case 5: case 6: return "zevad2004";
        case 2: case 7: case 8: return "reza2004";
        case 11: case 12: case 13: case 14: case 15: case 16: return "orvanezone";
        case 18: return "old_zevad";
        case 21: case 22: case 23: case 24: case 25: case 112: return "vezezoz";
        case 26: case 27: case 55: case 67: return "clanfight_d";
        case 28: case 106: return "old_reza";
        case 29: return "14th_oldvezezoz";
        case 30: return "dks_zazoz";
        case 31: return "dungeon_a";
        case 32: return "dungeon_b1th";
        case 33: case 93: return "dungeon_b2th";
        case 34: case 94: return "dragon_a";
        case 35: case 105: return "dungeond";
        case 36: return "2017_flagwar";
        case 48: case 79: return "arena";
        case 51: case 52: case 53: case 54: case 92: return "clanfight_b";
        case 61: return "battlezone";
        case 62: return "battlezone_b";
        case 63: return "battlezone_d";
        case 64: return "battlezone_e";
        case 65: return "battlezone_f";
        case 66: return "new_runawar";
        case 69: return "xmas_event2018";
        case 71: return "freezone_b";
        case 72: return "freezone_a";
        case 73: case 108: return "freezone_c";
        case 74: return "freezone";
        case 75: return "itemzone_a";
        case 76: return "battlezone_e_fl";
        case 77: case 115: return "warfreezone_a_event2012";
        case 78: case 107: return "freezone_b_2012event";
        case 81: return "in_dungeon01";
        case 82: return "in_dungeon02";
        case 83: return "in_dungeon03";
        case 84: return "in_dungeon04";
        case 85: return "sky_war_2009";
        case 86: return "bossmode";
        case 87: return "in_dungeon05";
        case 89: return "dungeon_defense";
        case 95: return "dungeon_b3th2015";
        case 96: case 97: case 98: case 99: return "in_dungeon06";
        case 110: return "xmas_battle";
        case 111: return "worldwar";
        case 113: return "newfreezone_b";
        case 114: return "castlefreezone_b";
        case 199: return "tarnwick_nexus";
        default: return nullptr;
    }
}

}  // namespace

const char* zoneMapName(int zone) {
    const char* name = mapOf(zone);
    if (name == nullptr) throw std::runtime_error("Unsupported Lumora zone: " + std::to_string(zone));
    return name;
}

bool isTeleportZone(int zone) noexcept { return mapOf(zone) != nullptr; }

}  // namespace qv::core

std::string zoneMapFilePath(int zone) { return qv::core::zoneMapName(zone); }

std::string zoneFilePath(const std::string& path, const std::string& mapName) {
    constexpr std::string_view kZoneFileBase = "zones/vezezoz.";
    if (!path.starts_with(kZoneFileBase)) return path;
    return "zones/" + mapName + "." + path.substr(kZoneFileBase.size());
}
