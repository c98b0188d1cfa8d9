#include "ui/automation/loot_save_transaction.h"

#include "prefs/pc_store/pc_preferences.h"
#include "prefs/records/record_loaders.h"
#include "testing/support/error_text.h"
#include "testing/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using qv::ui::LootSettings;
using qv::ui::PreferenceValue;
using qv::ui::StoredValue;
using qv::ui::draft::loot_save::Transaction;

StoredValue text(std::string s) { return StoredValue(PreferenceValue(std::move(s))); }

LootSettings withFlags(std::uint32_t flags, std::uint32_t price) {
    LootSettings settings;
    for (std::size_t i = 0; i < settings.switches.size(); ++i) settings.switches[i] = ((flags >> i) & 1u) != 0;
    settings.price = price;
    return settings;
}

class LootSave : public ::testing::Test {
protected:
    void SetUp() override { LootSettings{}.publish(); }
    void TearDown() override { LootSettings{}.publish(); }

    StoredValue stored(const char* key) { return qv::ui::readZuzeRavodiPref(store, key); }
    void put(const char* key, const std::string& value) { store.set(qv::ui::kZuzeRavodiSection, key, value); }
    Transaction begin(const LootSettings& settings) {
        return Transaction(store, stored(qv::ui::kLootSettingsV1Key), stored(qv::ui::kLootSettingsV2Key), settings);
    }

    qv::testing::TempDir dir;
    pcshell::PcPreferences store{dir.path().string()};
};

TEST_F(LootSave, WritesVersionOneUnlessTheExtendedFieldsNeedVersionTwo) {
    put(qv::ui::kLootSettingsV1Key, "1,5,100");
    Transaction plain = begin(withFlags(6, 100));
    EXPECT_FALSE(plain.writesV2());
    EXPECT_EQ(plain.write(), Transaction::kWritten);
    EXPECT_EQ(stored(qv::ui::kLootSettingsV1Key), text("1,6,100"));
    EXPECT_EQ(plain.confirm(), Transaction::kPublished);
    EXPECT_EQ(qv::ui::currentLootSettings(), withFlags(6, 100));

    LootSettings extended = withFlags(6, 100);
    extended.grade = 3;
    Transaction wide = begin(extended);
    EXPECT_TRUE(wide.writesV2());
    EXPECT_EQ(wide.write(), Transaction::kWritten);
    EXPECT_EQ(stored(qv::ui::kLootSettingsV2Key), text("2,6,100,1,255,3,1,6,100,0"));
    EXPECT_EQ(stored(qv::ui::kLootSettingsV1Key), text("1,6,100"));
    EXPECT_EQ(wide.confirm(), Transaction::kPublished);

    // Once a v2 record exists, every save writes v2.
    Transaction back = begin(withFlags(6, 100));
    EXPECT_TRUE(back.writesV2());
}

TEST_F(LootSave, NothingIsWrittenOverRecordsThatChangedSinceLoading) {
    put(qv::ui::kLootSettingsV1Key, "1,5,100");
    Transaction same = begin(withFlags(5, 100));
    EXPECT_EQ(same.write(), Transaction::kNothingToWrite);
    EXPECT_EQ(same.confirm(), Transaction::kPublished);

    Transaction late = begin(withFlags(7, 100));
    put(qv::ui::kLootSettingsV1Key, "1,8,100");
    EXPECT_EQ(late.write(), Transaction::kStoredValueChanged);
    EXPECT_EQ(stored(qv::ui::kLootSettingsV1Key), text("1,8,100"));
    EXPECT_EQ(late.confirm(), Transaction::kStoredValueChanged);
}

TEST_F(LootSave, AConfirmAfterAnotherWriterChangedTheOtherRecordPublishesNothing) {
    Transaction save = begin(withFlags(3, 50));
    EXPECT_EQ(save.write(), Transaction::kWritten);
    put(qv::ui::kLootSettingsV2Key, "2,3,70,1,255,4,0,1023,0,0");
    EXPECT_EQ(save.confirm(), Transaction::kStoredValueChanged);
    EXPECT_EQ(qv::ui::currentLootSettings(), LootSettings{});
}

TEST_F(LootSave, CancelUndoesOnlyItsOwnWrite) {
    Transaction undone = begin(withFlags(3, 50));
    EXPECT_EQ(undone.write(), Transaction::kWritten);
    EXPECT_EQ(undone.cancel(), Transaction::kUndone);
    EXPECT_EQ(stored(qv::ui::kLootSettingsV1Key), std::nullopt);

    put(qv::ui::kLootSettingsV1Key, "1,5,100");
    Transaction overtaken = begin(withFlags(3, 50));
    EXPECT_EQ(overtaken.write(), Transaction::kWritten);
    put(qv::ui::kLootSettingsV1Key, "1,9,9");
    EXPECT_EQ(overtaken.cancel(), Transaction::kForeignWrite);
    EXPECT_EQ(stored(qv::ui::kLootSettingsV1Key), text("1,9,9"));

    Transaction published = begin(withFlags(4, 4));
    EXPECT_EQ(published.write(), Transaction::kWritten);
    EXPECT_EQ(published.confirm(), Transaction::kPublished);
    EXPECT_EQ(published.cancel(), Transaction::kUndone);
    EXPECT_EQ(published.state(), Transaction::kPublished);
    EXPECT_EQ(stored(qv::ui::kLootSettingsV1Key), text("1,4,4"));

    Transaction idle = begin(withFlags(1, 1));
    EXPECT_EQ(idle.cancel(), Transaction::kUndone);
}

TEST_F(LootSave, ABrokenStoredRecordRefusesTheSave) {
    put(qv::ui::kLootSettingsV1Key, "1,5");
    EXPECT_EQ(qv::testing::errorText([&] { begin(withFlags(1, 1)); }), "Invalid loot settings version/length");
    put(qv::ui::kLootSettingsV1Key, "1,5,5");
    LootSettings tooDear = withFlags(1, 1000000000);
    EXPECT_EQ(qv::testing::errorText([&] { begin(tooDear); }), "Loot price range");
}

}  // namespace
