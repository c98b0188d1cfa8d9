#include "prefs/accounts/saved_account_list.h"

#include "fuzz/preferences/preference_inputs.h"
#include "prefs/vault/pc_secure_store.h"
#include "testing/support/data_root.h"
#include "testing/support/error_text.h"
#include "testing/support/seeds.h"
#include "testing/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
using qv::ui::SavedAccountList;

// Writes "LWA1" records field by field, so that tests can also write the
// ones the list itself never would.
class RecordWriter {
public:
    RecordWriter& raw(std::string_view text) {
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    RecordWriter& u32(std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<unsigned char>(value >> shift));
        return *this;
    }
    RecordWriter& units(const std::u16string& text) {
        for (const char16_t unit : text) {
            bytes.push_back(static_cast<unsigned char>(unit & 0xFF));
            bytes.push_back(static_cast<unsigned char>(unit >> 8));
        }
        return *this;
    }
    RecordWriter& string(const std::u16string& text) { return u32(static_cast<std::uint32_t>(text.size())).units(text); }
    RecordWriter& entry(const std::u16string& account, const std::u16string& password) {
        return string(account).string(password);
    }
    RecordWriter& header(std::uint32_t count) { return raw("LWA1").u32(count); }

    Bytes bytes;
};

std::u16string numbered(const char16_t* stem, int i) {
    std::u16string name = stem;
    for (const char c : std::to_string(i)) name += static_cast<char16_t>(c);
    return name;
}

template <typename Run>
std::string vaultError(Run run) {
    return qv::testing::errorText<qv::core::VaultError>(run);
}

class SavedAccounts : public ::testing::Test {
protected:
    void storeRaw(const Bytes& record) { vault.save(SavedAccountList::kEntryName, record.data(), record.size()); }

    Bytes raw() {
        Bytes out;
        return vault.load(SavedAccountList::kEntryName, out) ? out : Bytes{};
    }

    std::filesystem::path entryFile() const { return dir / "roaming/vault/lumora_official_saved_accounts_v1.bin"; }

    qv::testing::TempDir dir;
    qv::testing::DataRoot root{dir.path().string()};
    pcshell::PcSecureStore vault{(dir / "roaming/vault").string()};
    SavedAccountList list{vault};
};

TEST_F(SavedAccounts, NoEntryIsAnEmptyList) {
    EXPECT_TRUE(list.names().empty());
    EXPECT_FALSE(list.find(u"player").has_value());
    EXPECT_FALSE(list.find(u"").has_value());
    list.forget(u"player");
    EXPECT_FALSE(std::filesystem::exists(entryFile()));
}

TEST_F(SavedAccounts, SavesMostRecentFirstAndFoldsOnlyAsciiCase) {
    list.save(u"player", u"birinci");
    list.save(u"Other", u"ikinci");
    EXPECT_EQ(list.names(), (std::vector<std::u16string>{u"Other", u"player"}));
    EXPECT_EQ(raw(), RecordWriter().header(2).entry(u"Other", u"ikinci").entry(u"player", u"birinci").bytes);

    const auto found = list.find(u"PLAYER");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->account, u"player");
    EXPECT_EQ(found->password, u"birinci");
    EXPECT_EQ(list.find(u"")->account, u"Other");

    list.save(u"Player", u"üçüncü");
    EXPECT_EQ(list.names(), (std::vector<std::u16string>{u"Player", u"Other"}));
    EXPECT_EQ(list.find(u"player")->password, u"üçüncü");

    // Only A-Z fold: dotted capital I and i, or Ü and ü, are different accounts.
    list.save(u"\u0130", u"a");
    list.save(u"i", u"b");
    list.save(u"\u00DC", u"c");
    list.save(u"\u00FC", u"d");
    EXPECT_EQ(list.names(), (std::vector<std::u16string>{u"\u00FC", u"\u00DC", u"i", u"\u0130", u"Player", u"Other"}));
    EXPECT_EQ(list.find(u"I")->password, u"b");
}

TEST_F(SavedAccounts, ForgettingTheLastAccountRemovesTheEntry) {
    list.save(u"player", u"parola");
    list.save(u"other", u"parola2");
    const Bytes before = raw();
    list.forget(u"nobody");
    EXPECT_EQ(raw(), before);
    list.forget(u"OTHER");
    EXPECT_EQ(list.names(), (std::vector<std::u16string>{u"player"}));
    list.forget(u"Player");
    EXPECT_FALSE(std::filesystem::exists(entryFile()));
    EXPECT_TRUE(list.names().empty());
}

TEST_F(SavedAccounts, AFullListRefusesANewAccountButTakesAKnownOne) {
    for (int i = 0; i < 32; ++i) list.save(numbered(u"hesap", i), numbered(u"parola", i));
    const Bytes full = raw();
    EXPECT_EQ(vaultError([&] { list.save(u"hesap32", u"parola"); }),
              "Saved account list is full. Delete an account before saving another.");
    EXPECT_EQ(raw(), full);

    list.save(u"HESAP0", u"yeni");
    const std::vector<std::u16string> names = list.names();
    ASSERT_EQ(names.size(), 32u);
    EXPECT_EQ(names.front(), u"HESAP0");
    EXPECT_EQ(names.back(), u"hesap1");
}

TEST_F(SavedAccounts, InvalidAccountDataIsRefusedBeforeTheVaultIsRead) {
    storeRaw(RecordWriter().raw("not a record").bytes);
    const std::u16string nul(u"ab\0c", 4);
    const std::vector<std::pair<std::u16string, std::u16string>> cases{
        {std::u16string(21, u'a'), u"parola"},
        {u"player", std::u16string(29, u'p')},
        {u"player", u""},
        {u"", u"parola"},
        {nul, u"parola"},
        {u"player", nul},
    };
    for (const auto& [account, password] : cases) {
        EXPECT_EQ(vaultError([&] { list.save(account, password); }), "Invalid account data size.");
    }
    EXPECT_EQ(raw(), RecordWriter().raw("not a record").bytes);
}

struct CorruptCase {
    const char* name;
    Bytes record;
    const char* error;
};

TEST_F(SavedAccounts, AnInvalidRecordIsRefusedByEveryCallAndStaysAsItWas) {
    Bytes large = RecordWriter().raw("LWA2").bytes;
    large.resize(8193, 'x');
    RecordWriter tooMany;
    tooMany.header(33);
    for (int i = 0; i < 33; ++i) tooMany.entry(numbered(u"a", i), u"p");
    const std::vector<CorruptCase> cases{
        {"count_two_one_entry", RecordWriter().header(2).entry(u"player", u"parola").bytes,
         "Saved account list is corrupt."},
        {"two_trailing_bytes", RecordWriter().header(1).entry(u"player", u"parola").raw("xy").bytes,
         "Saved account list is corrupt."},
        {"too_large_before_magic", large, "Saved account list is too large."},
        {"three_bytes", RecordWriter().raw("LWA").bytes, "Saved account list is corrupt."},
        {"no_count", RecordWriter().raw("LWA1").raw("\x01").bytes, "Saved account list is corrupt."},
        {"other_version", RecordWriter().raw("LWA2").u32(0).bytes, "Saved account list version is unsupported."},
        {"thirty_three", tooMany.bytes, "Saved account limit exceeded."},
        {"folded_duplicate", RecordWriter().header(2).entry(u"Player", u"a").entry(u"pLAYER", u"b").bytes,
         "Saved account list contains a duplicate."},
        {"nul_unit", RecordWriter().header(1).entry(std::u16string(u"pl\0y", 4), u"a").bytes,
         "Saved account list is corrupt."},
        {"empty_account", RecordWriter().header(1).entry(u"", u"a").bytes, "Saved account list is corrupt."},
        {"long_account", RecordWriter().header(1).entry(std::u16string(21, u'a'), u"a").bytes,
         "Saved account list is corrupt."},
        {"long_password", RecordWriter().header(1).entry(u"a", std::u16string(29, u'p')).bytes,
         "Saved account list is corrupt."},
        {"length_overruns", RecordWriter().header(1).u32(5).units(u"ab").bytes, "Saved account list is corrupt."},
        {"huge_length", RecordWriter().header(1).u32(0xFFFFFFFFu).bytes, "Saved account list is corrupt."},
    };
    for (const CorruptCase& c : cases) {
        qv::testing::writeSeed("preferences", std::string("accounts-") + c.name,
                               qv::fuzzing::preferenceInput(qv::fuzzing::PreferenceInput::SavedAccounts,
                                                            std::string(c.record.begin(), c.record.end())));
        storeRaw(c.record);
        EXPECT_EQ(vaultError([&] { list.names(); }), c.error) << c.name;
        EXPECT_EQ(vaultError([&] { list.find(u"player"); }), c.error) << c.name;
        EXPECT_EQ(vaultError([&] { list.save(u"player", u"parola"); }), c.error) << c.name;
        EXPECT_EQ(vaultError([&] { list.forget(u"player"); }), c.error) << c.name;
        EXPECT_EQ(raw(), c.record) << c.name;
    }

    // A record of no entries reads as an empty list.
    storeRaw(RecordWriter().header(0).bytes);
    EXPECT_TRUE(list.names().empty());
    const Bytes valid = RecordWriter().header(2).entry(u"\u0130", u"a").entry(u"i", u"b").bytes;
    qv::testing::writeSeed("preferences", "accounts-valid",
                           qv::fuzzing::preferenceInput(qv::fuzzing::PreferenceInput::SavedAccounts,
                                                        std::string(valid.begin(), valid.end())));
}

TEST_F(SavedAccounts, VaultErrorsPassThrough) {
    dir.write("roaming/vault/lumora_official_saved_accounts_v1.bin", "damaged");
    EXPECT_EQ(vaultError([&] { list.names(); }), "Could not decrypt the saved account.");
}

TEST_F(SavedAccounts, ASavedAccountSurvivesANewVaultWithoutItsPasswordOnDisk) {
    const std::u16string password = u"Gizli-Parola_9";
    list.save(u"oyuncu", password);

    pcshell::PcSecureStore again((dir / "roaming/vault").string());
    SavedAccountList reopened(again);
    const auto found = reopened.find(u"oyuncu");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->password, password);

    const std::string file = dir.read("roaming/vault/lumora_official_saved_accounts_v1.bin");
    const Bytes wide = RecordWriter().units(password).bytes;
    const std::string narrow = "Gizli-Parola_9";
    EXPECT_EQ(std::search(file.begin(), file.end(), wide.begin(), wide.end()), file.end());
    EXPECT_EQ(file.find(narrow), std::string::npos);
    EXPECT_EQ(file.find("LWA1"), std::string::npos);
}

TEST_F(SavedAccounts, ConcurrentSavesKeepEveryAccount) {
    std::vector<std::thread> savers;
    for (int t = 0; t < 4; ++t) {
        savers.emplace_back([this, t] {
            for (int i = 0; i < 8; ++i) list.save(numbered(u"t", t * 8 + i), u"p");
        });
    }
    for (std::thread& saver : savers) saver.join();
    EXPECT_EQ(list.names().size(), 32u);
}

TEST(SavedAccount, PasswordsAreWipedWhenMovedFrom) {
    qv::ui::SavedAccount source(u"hesap", u"kisa");
    const char16_t* inside = source.password.data();
    qv::ui::SavedAccount moved(std::move(source));
    EXPECT_EQ(moved.password, u"kisa");
    EXPECT_TRUE(std::all_of(inside, inside + 4, [](char16_t unit) { return unit == 0; }));

    qv::ui::SavedAccount other(u"b", u"sifre");
    const char16_t* otherInside = other.password.data();
    moved = std::move(other);
    EXPECT_EQ(moved.password, u"sifre");
    EXPECT_TRUE(std::all_of(otherInside, otherInside + 5, [](char16_t unit) { return unit == 0; }));
}

}  // namespace
