#include "prefs/records/loot_settings.h"

#include "fuzz/preferences/preference_inputs.h"
#include "prefs/pc_store/pc_preferences.h"
#include "testing/support/error_text.h"
#include "testing/support/seeds.h"
#include "testing/support/temp_dir.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace {

using namespace std::string_literals;
using qv::ui::LootSettings;
using qv::ui::PreferenceValue;
using qv::ui::StoredValue;

using Outcome = std::variant<LootSettings, std::string>;

template <typename Run>
Outcome attempt(Run run) {
    try {
        return run();
    } catch (const std::invalid_argument& e) {
        return std::string(e.what());
    }
}

StoredValue text(std::string s) { return StoredValue(PreferenceValue(std::move(s))); }

using qv::testing::errorText;

LootSettings withFlags(std::uint32_t flags, std::uint32_t price) {
    LootSettings settings;
    for (std::size_t i = 0; i < settings.switches.size(); ++i) settings.switches[i] = ((flags >> i) & 1u) != 0;
    settings.price = price;
    return settings;
}

TEST(LootSettings, VersionOneDecoder) {
    const std::vector<std::pair<std::string, Outcome>> cases{
        {"1,1023,999999999", withFlags(1023, 999999999)},
        {"1,007,5", withFlags(7, 5)},
        {"1,0,0", withFlags(0, 0)},
        {"1,1024,0", "Loot settings range"s},
        {"1,5,1000000000", "Loot settings range"s},
        // The length rule comes first: "1,,5" is too short to reach the fields.
        {"1,,5", "Invalid loot settings version/length"s},
        {"1,,55", "Invalid loot decimal"s},
        {"1,55,", "Invalid loot decimal"s},
        {"1, 5,5", "Invalid loot decimal"s},
        {"1,5,x", "Invalid loot decimal"s},
        {"1,4294967296,0", "Invalid loot decimal"s},
        {"1,5,5,5", "Invalid loot settings fields"s},
        {"1,55555", "Invalid loot settings fields"s},
        {"1,5", "Invalid loot settings version/length"s},
        {"2,5,5", "Invalid loot settings version/length"s},
        {"1,1," + std::string(20, '0'), withFlags(1, 0)},
        {"1,1," + std::string(21, '0'), "Invalid loot settings version/length"s},
    };
    int index = 0;
    for (const auto& [input, expected] : cases) {
        qv::testing::writeSeed("preferences", "loot-v1-" + std::to_string(index++),
                               qv::fuzzing::preferenceInput(qv::fuzzing::PreferenceInput::LootSettingsV1, input));
        EXPECT_EQ(attempt([&] { return qv::ui::decodeLootSettingsV1(input); }), expected) << input;
    }
    EXPECT_EQ(qv::ui::encodeLootSettingsV1(withFlags(7, 5)), "1,7,5");
    EXPECT_EQ(errorText([] { qv::ui::encodeLootSettingsV1(withFlags(1, 1000000000)); }), "Loot price range");
}

TEST(LootSettings, VersionTwoKeepsItsSwitchesOnlyWhileVersionOneIsWhatItSaw) {
    LootSettings extended = withFlags(3, 70);
    extended.extendedA = true;
    extended.extendedB = false;
    extended.extendedNumber = 9;
    extended.grade = 2;

    // Written while v1 held flags 5 and price 100.
    const StoredValue seenV1 = text("1,5,100");
    const std::string v2 = qv::ui::encodeLootSettingsV2(extended, seenV1);
    EXPECT_EQ(v2, "2,3,70,0,9,2,1,5,100,1");
    qv::testing::writeSeed("preferences", "loot-v2",
                           qv::fuzzing::preferenceInput(qv::fuzzing::PreferenceInput::LootSettingsV2, v2 + "\n1,5,100"));
    EXPECT_EQ(qv::ui::decodeLootSettingsV2(text(v2), seenV1), extended);

    // An older writer changed v1 since: its switches and price win, the
    // extended fields stay v2's.
    LootSettings expected = withFlags(6, 100);
    expected.extendedA = true;
    expected.extendedB = false;
    expected.extendedNumber = 9;
    expected.grade = 2;
    EXPECT_EQ(qv::ui::decodeLootSettingsV2(text(v2), text("1,6,100")), expected);

    // v1 removed since: the defaults stand in for it.
    LootSettings fromDefaults = withFlags(1023, 0);
    fromDefaults.extendedA = true;
    fromDefaults.extendedB = false;
    fromDefaults.extendedNumber = 9;
    fromDefaults.grade = 2;
    EXPECT_EQ(qv::ui::decodeLootSettingsV2(text(v2), std::nullopt), fromDefaults);

    // Written without v1 and still without it.
    const std::string alone = qv::ui::encodeLootSettingsV2(extended, std::nullopt);
    EXPECT_EQ(alone, "2,3,70,0,9,2,0,1023,0,1");
    EXPECT_EQ(qv::ui::decodeLootSettingsV2(text(alone), std::nullopt), extended);
}

TEST(LootSettings, VersionTwoDecoderRefusals) {
    const StoredValue v1 = text("1,5,100");
    const std::vector<std::pair<StoredValue, std::string>> cases{
        {std::nullopt, "Missing extended loot record"},
        {StoredValue(PreferenceValue(std::int32_t{2})), "Saved extended loot type/length"},
        {text("2,3,70,0,9,2,1,5,100," + std::string(71, '0')), "Saved extended loot type/length"},
        {text("2,3,70,0,9,2,1,5,100"), "Extended loot fields"},
        {text("2,3,70,0,9,2,1,5,100,1,"), "Extended loot fields"},
        {text("2,3,70,0,9,2,1,5, 100,1"), "Extended loot decimal"},
        {text("2,3,70,0,9,2,1,5,,1"), "Extended loot decimal"},
        {text("3,3,70,0,9,2,1,5,100,1"), "Extended loot range"},
        {text("2,3,70,0,256,2,1,5,100,1"), "Extended loot range"},
        {text("2,3,70,0,9,8,1,5,100,1"), "Extended loot range"},
        {text("2,3,70,0,9,2,2,5,100,1"), "Extended loot range"},
        {text("2,3,70,0,9,2,1,5,100,2"), "Extended loot range"},
    };
    for (const auto& [v2, error] : cases) {
        EXPECT_EQ(attempt([&] { return qv::ui::decodeLootSettingsV2(v2, v1); }), Outcome(error));
    }
    EXPECT_EQ(attempt([] { return qv::ui::decodeLootSettingsV2(text("2,3,70,0,9,2,1,5,100,1"), text("1,5")); }),
              Outcome("Invalid loot settings version/length"s));
    EXPECT_EQ(attempt([] {
                  return qv::ui::decodeLootSettingsV2(text("2,3,70,0,9,2,1,5,100,1"),
                                                      StoredValue(PreferenceValue(true)));
              }),
              Outcome("Saved loot settings type"s));

    LootSettings badGrade;
    badGrade.grade = 8;
    EXPECT_EQ(errorText([&] { qv::ui::encodeLootSettingsV2(badGrade, v1); }), "Loot grade range");
    EXPECT_EQ(errorText([] { qv::ui::encodeLootSettingsV2(withFlags(1, 1000000000), std::nullopt); }), "Loot price range");
    EXPECT_EQ(errorText([] { qv::ui::encodeLootSettingsV2(LootSettings{}, text("x")); }),
              "Invalid loot settings version/length");
}

TEST(LootSettings, LoadReadsBothRecordsFromTheStore) {
    qv::testing::TempDir dir;
    pcshell::PcPreferences store(dir.path().string());
    EXPECT_EQ(qv::ui::loadLootSettings(store).effective, LootSettings{});

    store.set(qv::ui::kZuzeRavodiSection, qv::ui::kLootSettingsV1Key, std::string("1,5,100"));
    qv::ui::StoredLootSettings loaded = qv::ui::loadLootSettings(store);
    EXPECT_EQ(loaded.v1, text("1,5,100"));
    EXPECT_FALSE(loaded.v2.has_value());
    EXPECT_EQ(loaded.effective, withFlags(5, 100));

    store.set(qv::ui::kZuzeRavodiSection, qv::ui::kLootSettingsV2Key, std::string("2,3,70,1,255,4,1,5,100,0"));
    loaded = qv::ui::loadLootSettings(store);
    LootSettings expected = withFlags(3, 70);
    expected.grade = 4;
    EXPECT_EQ(loaded.effective, expected);

    store.set(qv::ui::kZuzeRavodiSection, qv::ui::kLootSettingsV1Key, 1.0f);
    EXPECT_EQ(attempt([&] { return qv::ui::loadLootSettings(store).effective; }), Outcome("Saved loot settings type"s));
}

TEST(LootSettings, PublishRefusesWhatNoRecordCouldHold) {
    LootSettings settings = withFlags(9, 1234);
    settings.grade = 3;
    settings.publish();
    EXPECT_EQ(qv::ui::currentLootSettings(), settings);

    EXPECT_EQ(errorText([] { withFlags(1, 1000000000).publish(); }), "Invalid saved loot price");
    LootSettings badGrade;
    badGrade.grade = 8;
    EXPECT_EQ(errorText([&] { badGrade.publish(); }), "Invalid saved loot price");
    EXPECT_EQ(qv::ui::currentLootSettings(), settings);
    LootSettings{}.publish();
}

}  // namespace
