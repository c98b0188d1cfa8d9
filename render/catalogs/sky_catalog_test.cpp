#include "render/catalogs/sky_catalog.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/gamedata/memory_loader.h"
#include "testing/gamedata/sky_files.h"
#include "testing/support/failure_text.h"
#include "testing/support/seeds.h"
#include "testing/support/turkish_locale.h"

namespace qv::render {
namespace {

using testing::DataFiles;
using testing::failureText;

SkySchedule scheduleSpec() {
    SkySchedule spec;
    spec.zones = {{21, "vezezoz-day"}, {1, "plain"}};
    spec.skies["vezezoz-day"] = {3, {{0, 0, 0x102030, 0xa0b0c0, 1.25f}, {12, 86399, 0xffffff, 0x000001, 0.0f}}};
    spec.skies["plain"] = {1, {{2, 43200, 0x00ff00, 0x0000ff, 7.5f}}};
    return spec;
}

DataFiles skyFiles(const std::string& schedule) {
    DataFiles files;
    files[testing::kSkySchedulePath] = schedule;
    const auto textures = testing::plainSkyTextureFiles();
    for (std::size_t slot = 0; slot < textures.size(); ++slot) {
        files[testing::skyTexturePath(kSkyTextureNames[slot])] = std::string(textures[slot].begin(), textures[slot].end());
    }
    return files;
}

TEST(SkyCatalog, TheGeneratorsScheduleAndTexturesReadBack) {
    testing::TurkishLocale turkish;
    SkyCatalog catalog;
    loadSkyCatalog(catalog, testing::memoryLoader(skyFiles(testing::writeSkySchedule(scheduleSpec()))));
    EXPECT_EQ(catalog.schedule.zones.at(21), "vezezoz-day");
    EXPECT_EQ(catalog.schedule.zones.at(1), "plain");
    const SkyDefinition& day = catalog.schedule.skies.at("vezezoz-day");
    EXPECT_EQ(day.number, 3);
    ASSERT_EQ(day.changes.size(), 2u);
    EXPECT_EQ(day.changes[0].colorA, 0x102030u);
    EXPECT_EQ(day.changes[0].colorB, 0xa0b0c0u);
    EXPECT_EQ(day.changes[0].value, 1.25f);
    EXPECT_EQ(day.changes[1].kind, 12);
    EXPECT_EQ(day.changes[1].second, 86399u);
    EXPECT_EQ(catalog.schedule.skies.at("plain").changes.at(0).value, 7.5f);
    EXPECT_EQ(catalog.files[6], testing::plainSkyTextureFiles()[6]);
}

TEST(SkyCatalog, TheParserSkipsWhatItCannotUse) {
    const SkySchedule schedule = parseSkyCatalog(
        "# own-lumora-sky-v2: any words\n"
        "c 1 10 ff ff 1\n"             // before any sky: dropped
        "zone 5 first\r\n"
        "zone 5 second\n"              // a later zone line wins
        "zone x broken\n"
        "sky a 4\n"
        "c 13 10 ff ff 1\n"            // kind 13
        "c -1 10 ff ff 1\n"            // kind -1
        "c 12 10 zz 0x10 2\n"          // kind 12; a word that is not hexadecimal reads 0
        "c 0 20 ffz 0XAB 3 trailing words\n"
        "c 0 -5 1 1 1\n"               // an unsigned second with a sign does not read
        "c 0 30 1 1\n"                 // a field short
        "sky b\n"                      // no number: ignored, "a" stays current
        "c 3 40 1 2 4\n"
        "sky a 9\n"                    // the same sky again: its number changes, changes append
        "c 4 50 1 2 5\n"
        "# comment\n"
        "\n"
        "   zone 7 first");
    EXPECT_EQ(schedule.zones, (std::map<std::int32_t, std::string>{{5, "second"}, {7, "first"}}));
    ASSERT_EQ(schedule.skies.size(), 1u);
    const SkyDefinition& a = schedule.skies.at("a");
    EXPECT_EQ(a.number, 9);
    ASSERT_EQ(a.changes.size(), 4u);
    EXPECT_EQ(a.changes[0].kind, 12);
    EXPECT_EQ(a.changes[0].colorA, 0u);
    EXPECT_EQ(a.changes[0].colorB, 16u);
    EXPECT_EQ(a.changes[1].colorA, 0xffu);
    EXPECT_EQ(a.changes[1].colorB, 0xabu);
    EXPECT_EQ(a.changes[2].second, 40u);
    EXPECT_EQ(a.changes[3].value, 5.0f);
}

struct LoadCase {
    const char* name;
    std::string schedule;
    const char* failure;
};

constexpr const char* kContract = "# own-lumora-sky-v2:\n";

class SkyLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(SkyLoad, RefusesABadScheduleAndKeepsTheRecord) {
    const LoadCase& c = GetParam();
    testing::writeSeed("text_catalogs", std::string("sky-") + c.name, "\x01" + c.schedule);
    SkyCatalog catalog;
    catalog.schedule.zones[99] = "kept";
    EXPECT_EQ(failureText([&] { loadSkyCatalog(catalog, testing::memoryLoader(skyFiles(c.schedule))); }),
              c.failure ? c.failure : "(no failure)");
    EXPECT_EQ(catalog.schedule.zones.contains(99), c.failure != nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Schedules, SkyLoad,
    ::testing::Values(
        LoadCase{"ContractWithAWord", "# own-lumora-sky-v2: made by hand\nzone 1 a\nsky a 1\nc 0 0 1 1 0\n", nullptr},
        LoadCase{"ContractWithoutTheBlank", "#own-lumora-sky-v2:\nzone 1 a\nsky a 1\nc 0 0 1 1 0\n",
                 "Own full-color sky contract required"},
        LoadCase{"ShortText", "# own-lumora-sky", "Own full-color sky contract required"},
        LoadCase{"NoZone", std::string(kContract) + "sky a 1\nc 0 0 1 1 0\n", "Own sky schedule empty"},
        LoadCase{"NoSky", std::string(kContract) + "zone 1 a\n", "Own sky schedule empty"},
        LoadCase{"ZoneSkyMissing", std::string(kContract) + "zone 1 b\nsky a 1\nc 0 0 1 1 0\n", "Own zone sky missing"},
        LoadCase{"NoChanges", std::string(kContract) + "zone 1 a\nsky a 1\nsky b 1\nc 0 0 1 1 0\n",
                 "Own sky day changes missing"},
        LoadCase{"LastSecond", std::string(kContract) + "zone 1 a\nsky a 1\nc 0 86399 1 1 0\n", nullptr},
        LoadCase{"SecondOfTheNextDay", std::string(kContract) + "zone 1 a\nsky a 1\nc 0 86400 1 1 0\n",
                 "Own sky day change bounds"},
        LoadCase{"NegativeValue", std::string(kContract) + "zone 1 a\nsky a 1\nc 0 0 1 1 -0.001\n",
                 "Own sky day change bounds"}),
    [](const ::testing::TestParamInfo<LoadCase>& row) { return std::string(row.param.name); });

TEST(SkyCatalog, TextureFilesAreCheckedOnLoad) {
    const std::string schedule = testing::writeSkySchedule(scheduleSpec());
    struct Case {
        std::string file;
        std::string bytes;
        std::string failure;
    };
    const std::string pixel = std::string("\x01\x00\x01\x00\x04", 5) + "RGBA";
    const Case cases[] = {
        {"live/sky/own-ka_sky.bin", pixel, "(no failure)"},
        {"live/sky/own-ka_sky.bin", pixel + "!", "Own sky RGBA bounds"},
        {"live/sky/own-sundisk.bin", std::string("\x01\x00\x01\x00", 4), "Own sky texture header"},
        {"live/sky/own-phases.bin", std::string("\x01\x00\x01\x00\x03", 5) + "RGBA", "Own sky RGBA bounds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " " + c.failure);
        DataFiles files = skyFiles(schedule);
        files[c.file] = c.bytes;
        SkyCatalog catalog;
        EXPECT_EQ(failureText([&] { loadSkyCatalog(catalog, testing::memoryLoader(files)); }), c.failure);
    }
    DataFiles missing = skyFiles(schedule);
    missing.erase("live/sky/own-sunflare.bin");
    SkyCatalog catalog;
    EXPECT_EQ(failureText([&] { loadSkyCatalog(catalog, testing::memoryLoader(missing)); }),
              "Asset unavailable: live/sky/own-sunflare.bin");
}

}  // namespace
}  // namespace qv::render
