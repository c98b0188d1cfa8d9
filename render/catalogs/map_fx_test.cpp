#include "render/catalogs/map_fx.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/gamedata/byte_writer.h"
#include "testing/gamedata/memory_loader.h"
#include "testing/gamedata/scene_catalog_files.h"
#include "testing/support/failure_text.h"
#include "testing/support/seeds.h"
#include "testing/support/turkish_locale.h"

namespace qv::render {
namespace {

using testing::failureText;
using testing::toVector;

std::vector<MapFxRow> parse(const std::string& text) { return parseMapFxCatalog(toVector(text)); }

TEST(MapFxCatalog, TheGeneratorsRowsReadBackWithQuotedNames) {
    testing::TurkishLocale turkish;
    const std::vector<MapFxRow> rows = {
        {"vezezoz", 3, 800010, {1.5f, -2.25f, 100.125f}, {0, 0.70710677f, 0, 0.70710677f}, 0.5f},
        {"old town \"east\"", 0, 7, {0, 0, 0}, {0, 0, 0, 1}, 2.0f},
        {"back\\slash", 1, 9, {0, 0, 0}, {0, 0, 0, 0}, 1e-3f},
    };
    const std::vector<MapFxRow> read = parse(testing::writeMapFx(rows));
    ASSERT_EQ(read.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(read[i].map, rows[i].map);
        EXPECT_EQ(read[i].shape, rows[i].shape);
        EXPECT_EQ(read[i].effect, rows[i].effect);
        EXPECT_EQ(read[i].position, rows[i].position);
        EXPECT_EQ(read[i].rotation, rows[i].rotation);
        EXPECT_EQ(read[i].scale, rows[i].scale);
    }
}

TEST(MapFxCatalog, LineRules) {
    const std::vector<MapFxRow> rows = parse(
        "# comment\n"
        "\n"
        "\"two words\" 0 1 0 0 0 0 0 0 1 1\r\n"  // a carriage return is whitespace
        "plain 4 5 1 2 3 0 0 0 1 2");          // no final line feed
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].map, "two words");
    EXPECT_EQ(rows[1].shape, 4);
    EXPECT_EQ(rows[1].scale, 2.0f);
    EXPECT_TRUE(parse("").empty());
    EXPECT_TRUE(parse("#only\n\n").empty());
}

struct RowCase {
    const char* name;
    std::string line;
    const char* failure;
};

class MapFxRowRules : public ::testing::TestWithParam<RowCase> {};

TEST_P(MapFxRowRules, RefusesTheFirstBadRow) {
    testing::writeSeed("text_catalogs", std::string("map-fx-") + GetParam().name, "\x05" + GetParam().line);
    // A bad row fails the whole catalog, whichever map it names.
    EXPECT_EQ(failureText([&] { parse("good 0 1 0 0 0 0 0 0 1 1\n" + GetParam().line + "\n"); }),
              GetParam().failure);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MapFxRowRules,
    ::testing::Values(RowCase{"OnlyBlanks", "   ", "Map FX truncated or invalid row"},
                      RowCase{"MissingScale", "m 0 1 0 0 0 0 0 0 1", "Map FX truncated or invalid row"},
                      RowCase{"WordForAFloat", "m 0 1 0 x 0 0 0 0 1 1", "Map FX truncated or invalid row"},
                      RowCase{"ExtraField", "m 0 1 0 0 0 0 0 0 1 1 9", "Map FX row fields"},
                      RowCase{"NegativeShape", "m -1 1 0 0 0 0 0 0 1 1", "Map FX row fields"},
                      RowCase{"ZeroEffect", "m 0 0 0 0 0 0 0 0 1 1", "Map FX row fields"},
                      RowCase{"EmptyQuotedName", "\"\" 0 1 0 0 0 0 0 0 1 1", "Map FX row fields"},
                      RowCase{"LongName", std::string(256, 'n') + " 0 1 0 0 0 0 0 0 1 1", "Map FX row fields"},
                      RowCase{"ZeroScale", "m 0 1 0 0 0 0 0 0 1 0", "Map FX transform bounds"},
                      RowCase{"NegativeScale", "m 0 1 0 0 0 0 0 0 1 -2", "Map FX transform bounds"}),
    [](const ::testing::TestParamInfo<RowCase>& row) { return std::string(row.param.name); });

TEST(MapFxCatalog, SizeAndCountBounds) {
    EXPECT_EQ(parse(std::string(255, 'n') + " 0 1 0 0 0 0 0 0 1 1").at(0).map.size(), 255u);

    std::string many;
    for (int i = 0; i < 100000; ++i) many += "m 0 1 0 0 0 0 0 0 1 1\n";
    EXPECT_EQ(parse(many).size(), 100000u);
    EXPECT_EQ(failureText([&] { parse(many + "m 0 1 0 0 0 0 0 0 1 1\n"); }), "Map FX placement count bound");

    std::vector<std::uint8_t> huge(33554433, ' ');
    EXPECT_EQ(failureText([&] { parseMapFxCatalog(huge); }), "Map FX catalog size bound");
    huge.pop_back();
    huge[0] = '#';
    EXPECT_TRUE(parseMapFxCatalog(huge).empty());
}

TEST(NpcFxCatalog, RecordsUntilTheFirstThatDoesNotReadWhole) {
    const std::vector<NpcFxRecord> written = {{9000, 500, 3, {0, 1.5f, 0}, {0, 1, 0}, 2.0f},
                                              {9001, 501, -1, {1, 2, 3}, {4, 5, 6}, 0.25f}};
    std::vector<NpcFxRecord> read = parseNpcFxCatalog(toVector(testing::writeNpcFx(written)));
    testing::writeSeed("text_catalogs", "npc-fx", "\x06" + testing::writeNpcFx(written));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].joint, -1);
    EXPECT_EQ(read[1].direction, (std::array<float, 3>{4, 5, 6}));
    EXPECT_EQ(read[1].size, 0.25f);

    std::string text;
    for (int i = 0; i < 4; ++i) text += "1 2 3 4 5 6 7 8 9 10\n";
    EXPECT_EQ(parseNpcFxCatalog(toVector(text + "1 2 3 4 5 6 7 8 9\n")).size(), 4u);  // the fifth has nine fields
    // Line breaks carry no meaning: a following line completes a short one.
    EXPECT_EQ(parseNpcFxCatalog(toVector(text + "1 2 3 4 5 6 7 8 9\n1 2 3 4 5 6 7 8 9 10\n")).size(), 5u);
    EXPECT_TRUE(parseNpcFxCatalog(toVector("x")).empty());
}

class MapFxPlacementsTest : public ::testing::Test {
protected:
    MapFxPlacementsTest() {
        objects.shapeMatrices.assign(3, kIdentity4);
        // Shape 1: a quarter turn about y (x to -z), then moved to (100, 2, 50).
        Matrix4& turned = objects.shapeMatrices[1];
        turned = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 100, 2, 50, 1};
        files[testing::kNpcFxPath] = testing::writeNpcFx({{9000, 500, 3, {0, 1, 0}, {0, 1, 0}, 2.0f}});
    }

    std::string load(const std::vector<MapFxRow>& rows, std::int32_t zone) {
        files[testing::kMapFxPath] = testing::writeMapFx(rows);
        return failureText([&] { loadMapFxPlacements(placements, testing::memoryLoader(files), objects, zone); });
    }

    testing::DataFiles files;
    WorldObjects objects;
    MapFxPlacements placements;
};

TEST_F(MapFxPlacementsTest, RowsOfTheZonesMapResolveOntoTheirShapes) {
    placements.placements.resize(4);
    placements.npcEffects.resize(4);
    const float half = 0.70710677f;
    ASSERT_EQ(load({{"vezezoz", 1, 800010, {1, 0, 0}, {0, half, 0, half}, 0.5f},
                    {"reza2004", 9, 7, {0, 0, 0}, {0, 0, 0, 1}, 1.0f},  // another map: shape not checked
                    {"vezezoz", 0, 11, {3, 4, 5}, {0, 0, 0, 0}, 2.0f}},
                   22),
              "(no failure)");
    EXPECT_EQ(placements.zone, 22);
    ASSERT_EQ(placements.placements.size(), 2u);
    const MapFxPlacement& first = placements.placements[0];
    EXPECT_EQ(first.effect, 800010);
    EXPECT_EQ(first.shape, 1);
    EXPECT_EQ(first.scale, 0.5f);
    EXPECT_FALSE(first.special);
    // The local turn (x to -z) then the shape's (x to -z again): x to -x; the
    // local offset (1, 0, 0) turned by the shape lands at (100, 2, 49).
    const Matrix4 want = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 100, 2, 49, 1};
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(first.matrix[std::size_t(i)], want[std::size_t(i)], 1e-6f) << i;
    // An all-zero rotation is a pure translation.
    EXPECT_EQ(placements.placements[1].matrix, (Matrix4{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 4, 5, 1}));
    ASSERT_EQ(placements.npcEffects.size(), 1u);
    EXPECT_EQ(placements.npcEffects[0].joint, 3);
}

TEST_F(MapFxPlacementsTest, ShapeReferencesAndZone86sSpecialRow) {
    EXPECT_EQ(load({{"vezezoz", 3, 1, {}, {0, 0, 0, 1}, 1.0f}}, 21), "Map FX placement");
    EXPECT_EQ(load({{"vezezoz", 2, 1, {}, {0, 0, 0, 1}, 1.0f}}, 21), "(no failure)");
    EXPECT_EQ(load({{"vezezoz", 2, 1, {}, {0, 0, 0, 1}, 1.0f}}, 0), "Unsupported Lumora zone: 0");

    objects.shapeMatrices.resize(1025, kIdentity4);
    const std::vector<MapFxRow> rows = {{"bossmode", 1024, 800054, {}, {0, 0, 0, 1}, 1.0f},
                                        {"bossmode", 1024, 800055, {}, {0, 0, 0, 1}, 1.0f},
                                        {"bossmode", 1023, 800054, {}, {0, 0, 0, 1}, 1.0f}};
    ASSERT_EQ(load(rows, 86), "(no failure)");
    ASSERT_EQ(placements.placements.size(), 3u);
    EXPECT_TRUE(placements.placements[0].special);
    EXPECT_FALSE(placements.placements[1].special);
    EXPECT_FALSE(placements.placements[2].special);
    // The same row in a zone of another map is not used; the npc list still reads.
    ASSERT_EQ(load(rows, 21), "(no failure)");
    EXPECT_TRUE(placements.placements.empty());
    EXPECT_EQ(placements.npcEffects.size(), 1u);

    files.erase(testing::kNpcFxPath);
    EXPECT_EQ(load(rows, 21), std::string("Asset unavailable: ") + testing::kNpcFxPath);
}

TEST(MapFxPlacements, MonumentsDropTheEffectsTheyShowThemselves) {
    MapFxPlacements placements;
    for (auto [effect, shape] : {std::pair{800067, 4}, {800067, 5}, {800068, 4}, {800069, 6}, {800066, 7}}) {
        MapFxPlacement placement;
        placement.effect = effect;
        placement.shape = shape;
        placements.placements.push_back(placement);
    }
    WorldIndicators indicators;
    indicators.entries.resize(3);
    indicators.entries[0].rank = 1;  // 800067 on shape 4
    indicators.entries[0].shape = 4;
    indicators.entries[1].rank = 3;  // 800069 on shape 6
    indicators.entries[1].shape = 6;
    indicators.entries[2].rank = 0;  // a model monument: shape -1
    indicators.entries[2].shape = -1;

    MapFxPlacements inactive = placements;
    removeIndicatorEffects(inactive, indicators);
    EXPECT_EQ(inactive.placements.size(), 5u);

    indicators.active = true;
    removeIndicatorEffects(placements, indicators);
    std::vector<std::pair<std::int32_t, std::int32_t>> left;
    for (const MapFxPlacement& p : placements.placements) left.emplace_back(p.effect, p.shape);
    EXPECT_EQ(left, (std::vector<std::pair<std::int32_t, std::int32_t>>{{800067, 5}, {800068, 4}, {800066, 7}}));
}

}  // namespace
}  // namespace qv::render
