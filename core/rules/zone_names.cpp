#include "core/rules/zone_names.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

namespace qv::core {
namespace {

struct ZoneName {
    std::uint32_t zone;
    std::string_view name;
};

// Sorted by zone id.
constexpr std::array kZoneNames = {
    ZoneName{1, "Halvaren Castle"},       ZoneName{2, "Zu Dazor Castle"},
    ZoneName{5, "Halvaren Castle II"},    ZoneName{6, "Halvaren Castle III"},
    ZoneName{7, "Zu Dazor Castle II"},    ZoneName{8, "Zu Dazor Castle III"},
    ZoneName{11, "Orvane"},               ZoneName{12, "Zudazor Orvane"},
    ZoneName{13, "Zevad Orvane II"},      ZoneName{14, "Zevad Orvane III"},
    ZoneName{15, "Zudazor Orvane II"},    ZoneName{16, "Zudazor Orvane III"},
    ZoneName{18, "Old Zevad"},            ZoneName{21, "Vezezoz"},
    ZoneName{22, "Vezezoz II"},           ZoneName{23, "Vezezoz III"},
    ZoneName{24, "Vezezoz IV"},           ZoneName{25, "Vezezoz V"},
    ZoneName{26, "Warrior Land"},         ZoneName{27, "Epic War 1"},
    ZoneName{28, "Old Human"},            ZoneName{29, "Old Vezezoz"},
    ZoneName{30, "Zazoz"},                ZoneName{31, "Revidor"},
    ZoneName{32, "Desolation Hollow"},    ZoneName{33, "Ember Vale"},
    ZoneName{34, "Vorthane Lair"},        ZoneName{35, "Zazoz Basement"},
    ZoneName{36, "Academy Map"},          ZoneName{48, "Battle Arena"},
    ZoneName{51, "Orc Prisoner Quest"},   ZoneName{52, "Blood Don Quest"},
    ZoneName{53, "Goblin Quest"},         ZoneName{54, "Cape Quest"},
    ZoneName{55, "Deduriror Azazuv"},     ZoneName{61, "Tamsel Gorge"},
    ZoneName{62, "Caderin Prairie"},      ZoneName{63, "Brenn Triangle"},
    ZoneName{64, "Sollway Island"},       ZoneName{65, "Vezezoz War"},
    ZoneName{66, "Ambrel"},               ZoneName{67, "Test Zone"},
    ZoneName{69, "Snow War"},             ZoneName{71, "Colony Zone"},
    ZoneName{72, "Myrwood"},              ZoneName{73, "Tovrek Land Base"},
    ZoneName{74, "Test Zone"},            ZoneName{75, "Kessar Domion"},
    ZoneName{76, "Valdor Royale"},        ZoneName{77, "Clan War Myrwood"},
    ZoneName{78, "Clan War Tovrek Land"}, ZoneName{79, "Star Neo"},
    ZoneName{81, "Monster Shard"},        ZoneName{82, "Monster Shard II"},
    ZoneName{83, "Monster Shard III"},    ZoneName{84, "Frontier Guard War"},
    ZoneName{85, "Rifted Dungeon"},       ZoneName{86, "Doviz Ivo Veruze"},
    ZoneName{87, "Rududu Mountain"},      ZoneName{89, "Dungeon Defence"},
    ZoneName{92, "Prison"},               ZoneName{93, "Quendari Lair"},
    ZoneName{94, "Vorthane Lair"},        ZoneName{95, "Grendt Tower"},
    ZoneName{96, "Party War 1"},          ZoneName{97, "Party War 2"},
    ZoneName{98, "Party War 3"},          ZoneName{99, "Party War 4"},
    ZoneName{105, "Zindan War"},          ZoneName{106, "Myrwood"},
    ZoneName{107, "Mini Colony Zone"},    ZoneName{108, "Tovrek Land Base"},
    ZoneName{110, "Snow War"},            ZoneName{111, "Night Zazoz War"},
    ZoneName{112, "Folk War"},            ZoneName{113, "Tovrek Land"},
    ZoneName{114, "Castle Colony Zone"},  ZoneName{115, "Mini Myrwood"},
    ZoneName{199, "Redod Ozera"},
};

static_assert(std::is_sorted(kZoneNames.begin(), kZoneNames.end(),
                             [](const ZoneName& a, const ZoneName& b) { return a.zone < b.zone; }));

// Zone ranges (first, last) of each map extent.
struct ExtentRange {
    int first;
    int last;
    int extent;
};

constexpr ExtentRange kMapExtents[] = {
    {1, 2, 2048},     {5, 8, 2048},     {18, 18, 2048},   {28, 28, 2048},   {71, 71, 2048},   {75, 75, 2048},
    {78, 78, 2048},   {106, 107, 2048}, {113, 114, 2048}, {11, 16, 1024},   {21, 25, 1024},   {30, 31, 1024},
    {36, 36, 1024},   {61, 66, 1024},   {72, 74, 1024},   {76, 77, 1024},   {86, 87, 1024},   {108, 108, 1024},
    {111, 112, 1024}, {115, 115, 1024}, {29, 29, 512},    {32, 33, 512},    {35, 35, 512},    {69, 69, 512},
    {93, 93, 512},    {95, 95, 512},    {105, 105, 512},  {110, 110, 512},  {26, 27, 256},    {48, 48, 256},
    {51, 55, 256},    {67, 67, 256},    {79, 79, 256},    {81, 85, 256},    {89, 89, 256},    {92, 92, 256},
    {96, 99, 256},    {199, 199, 256},  {34, 34, 128},    {94, 94, 128},
};

[[noreturn]] void unsupportedZone(std::int64_t zone) {
    throw std::runtime_error("Unsupported Lumora zone: " + std::to_string(zone));
}

}  // namespace

int zoneMapExtent(int zone) {
    for (const ExtentRange& range : kMapExtents) {
        if (zone >= range.first && zone <= range.last) return range.extent;
    }
    unsupportedZone(zone);
}

std::string_view zoneDisplayName(std::uint32_t zone) {
    const auto found = std::lower_bound(kZoneNames.begin(), kZoneNames.end(), zone,
                                        [](const ZoneName& entry, std::uint32_t id) { return entry.zone < id; });
    if (found == kZoneNames.end() || found->zone != zone) {
        unsupportedZone(zone);
    }
    return found->name;
}

}  // namespace qv::core
