#include "render/zonemaps/zone_maps.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace qv::core {
namespace {

std::string failureOf(int zone) {
    try {
        zoneMapName(zone);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(mapped)";
}

TEST(ZoneMaps, NamedZonesShareTheirMaps) {
    struct Case {
        int zone;
        const char* map;
    };
    const Case cases[] = {{21, "vezezoz"},          {22, "vezezoz"},     {23, "vezezoz"},  {24, "vezezoz"},
                          {25, "vezezoz"},          {112, "vezezoz"},    {1, "zevad2004"}, {5, "zevad2004"},
                          {199, "tarnwick_nexus"},  {76, "battlezone_e_fl"}, {64, "battlezone_e"},
                          {33, "dungeon_b2th"},     {93, "dungeon_b2th"}, {86, "bossmode"}};
    for (const Case& c : cases) {
        EXPECT_STREQ(zoneMapName(c.zone), c.map) << c.zone;
        EXPECT_EQ(zoneMapFilePath(c.zone), c.map) << c.zone;
    }
}

TEST(ZoneMaps, ZonesWithoutAMapFailWithTheirNumber) {
    EXPECT_EQ(failureOf(3), "Unsupported Lumora zone: 3");
    EXPECT_EQ(failureOf(-1), "Unsupported Lumora zone: -1");
    EXPECT_EQ(failureOf(0), "Unsupported Lumora zone: 0");
    EXPECT_EQ(failureOf(200), "Unsupported Lumora zone: 200");
    EXPECT_THROW(zoneMapFilePath(116), std::runtime_error);
}

// The teleport list and the map table are one table: they agree on every
// number, and 79 zones have a map.
TEST(ZoneMaps, TeleportZonesAreExactlyTheZonesWithAMap) {
    int mapped = 0;
    for (int zone = -1; zone <= 200; ++zone) {
        const bool hasMap = failureOf(zone) == "(mapped)";
        EXPECT_EQ(isTeleportZone(zone), hasMap) << zone;
        mapped += hasMap;
    }
    EXPECT_EQ(mapped, 79);
    for (int zone : {4, 9, 10, 17, 19, 20, 37, 47, 49, 50, 56, 60, 68, 70, 80, 88, 90, 91, 100, 104, 109, 116, 198})
        EXPECT_FALSE(isTeleportZone(zone)) << zone;
    EXPECT_FALSE(isTeleportZone(-2147483647 - 1));
}

}  // namespace
}  // namespace qv::core
