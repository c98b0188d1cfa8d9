#include "render/catalogs/map_fx.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/gamedata/byte_writer.h"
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

}  // namespace
}  // namespace qv::render
