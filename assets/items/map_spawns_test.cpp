#include "assets/items/map_spawns.h"

#include <gtest/gtest.h>

#include "assets/items/split_fields_at_most.h"
#include "assets/source/layered_assets.h"
#include "testing/support/temp_dir.h"

namespace qv::core {
namespace {

std::vector<MapSpawn> spawnsOf(const char* text) {
    qv::testing::TempDir dir;
    if (text != nullptr) dir.write("live/map-spawns.tsv", text);
    pcshell::LayeredAssets source({dir.path().string()});
    return MapSpawnCatalog(source).spawns();
}

TEST(SplitFieldsAtMostTest, TheLastFieldTakesTheRestOfTheLine) {
    using Fields = std::vector<std::string>;
    EXPECT_EQ(splitFieldsAtMost("a\tb\tc\td", 3), (Fields{"a", "b", "c\td"}));
    EXPECT_EQ(splitFieldsAtMost("a\tb", 3), (Fields{"a", "b"}));
    EXPECT_EQ(splitFieldsAtMost("a\t\t", 6), (Fields{"a", "", ""}));
    EXPECT_EQ(splitFieldsAtMost("a\tb", 1), (Fields{"a\tb"}));
    EXPECT_EQ(splitFieldsAtMost("a\tb", 0), (Fields{"a\tb"}));
    EXPECT_EQ(splitFieldsAtMost("", 4), (Fields{""}));
}

TEST(MapSpawnCatalogTest, ReadsSpawnsInFileOrder) {
    const auto spawns = spawnsOf("21\t1\t-2\t10.5\t20f\tGate\tkeeper\r\n21\t0\t0\t1\t2\n5\t1\t2\t3\t4\t\n");
    ASSERT_EQ(spawns.size(), 2u);
    EXPECT_EQ(spawns[0].zoneId, 21);
    EXPECT_EQ(spawns[0].third, -2);
    EXPECT_FLOAT_EQ(spawns[0].x, 10.5F);
    EXPECT_FLOAT_EQ(spawns[0].y, 20.0F);
    EXPECT_EQ(spawns[0].label, "Gate\tkeeper");
    EXPECT_EQ(spawns[1].zoneId, 5) << "the line with five fields is skipped";
    EXPECT_EQ(spawns[1].label, "");
}

TEST(MapSpawnCatalogTest, ABrokenLineEndsTheReadingKeepingEarlierSpawns) {
    ::testing::internal::CaptureStderr();
    const auto spawns = spawnsOf("1\t0\t0\t1\t1\tA\nx\t0\t0\t1\t1\tB\n3\t0\t0\t1\t1\tC\n");
    const std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(spawns.size(), 1u);
    EXPECT_EQ(spawns[0].label, "A");
    EXPECT_NE(log.find("MAP_SPAWNS_STOPPED kept=1 error=Sayı değil: x"), std::string::npos) << log;
    EXPECT_EQ(log.find("MAP_SPAWNS_STOPPED"), log.rfind("MAP_SPAWNS_STOPPED")) << "logged once";

    EXPECT_EQ(spawnsOf("1\t0\t2147483648\t1\t1\tA\n").size(), 0u);
    EXPECT_EQ(spawnsOf("1\t0\t0\t1.5.2\t1\tA\n").size(), 0u);
}

TEST(MapSpawnCatalogTest, AMissingFileLeavesTheListEmpty) {
    EXPECT_TRUE(spawnsOf(nullptr).empty());
    EXPECT_TRUE(spawnsOf("").empty());
}

}  // namespace
}  // namespace qv::core
