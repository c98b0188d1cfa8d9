#include "prefs/vault/pc_secure_store.h"

#include "testing/support/data_root.h"
#include "testing/support/error_text.h"
#include "testing/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> bytes(std::string_view text) { return {text.begin(), text.end()}; }

template <typename Run>
std::string vaultError(Run run) {
    return qv::testing::errorText<qv::core::VaultError>(run);
}

class Vault : public ::testing::Test {
protected:
    void save(const std::string& name, std::string_view text) {
        const std::vector<unsigned char> data = bytes(text);
        vault.save(name, data.data(), data.size());
    }

    qv::testing::TempDir dir;
    qv::testing::DataRoot root{dir.path().string()};
    pcshell::PcSecureStore vault{(dir / "roaming/vault").string()};
};

TEST_F(Vault, SavedEntriesSurviveANewVaultAndNeverReachTheDiskInTheClear) {
    save("lumora_official_saved_accounts_v1", "oyuncu parola-Zümrüt42");
    const std::string raw = dir.read("roaming/vault/lumora_official_saved_accounts_v1.bin");
    for (const char* word : {"oyuncu", "parola", "Zümrüt42"}) EXPECT_EQ(raw.find(word), std::string::npos) << word;

    pcshell::PcSecureStore again((dir / "roaming/vault").string());
    std::vector<unsigned char> out = bytes("old");
    ASSERT_TRUE(again.load("lumora_official_saved_accounts_v1", out));
    EXPECT_EQ(out, bytes("oyuncu parola-Zümrüt42"));

    save("lumora_official_saved_accounts_v1", "");
    ASSERT_TRUE(again.load("lumora_official_saved_accounts_v1", out));
    EXPECT_TRUE(out.empty());

    again.remove("lumora_official_saved_accounts_v1");
    out = bytes("untouched");
    EXPECT_FALSE(vault.load("lumora_official_saved_accounts_v1", out));
    EXPECT_EQ(out, bytes("untouched"));
    EXPECT_NO_THROW(vault.remove("lumora_official_saved_accounts_v1"));
}

TEST_F(Vault, AnEmptyFileIsNoEntryAndOtherBytesDoNotDecrypt) {
    std::vector<unsigned char> out = bytes("untouched");
    EXPECT_FALSE(vault.load("pc-selftest", out));

    dir.write("roaming/vault/pc-selftest.bin", "");
    EXPECT_FALSE(vault.load("pc-selftest", out));
    EXPECT_EQ(out, bytes("untouched"));

    dir.write("roaming/vault/pc-selftest.bin", "not a sealed entry at all");
    EXPECT_EQ(vaultError([&] { vault.load("pc-selftest", out); }), "Could not decrypt the saved account.");
    EXPECT_EQ(out, bytes("untouched"));
    EXPECT_TRUE(std::filesystem::exists(dir / "roaming/vault/pc-selftest.bin"));
}

TEST_F(Vault, EntryNamesThatAreNotPlainWordsAreRefused) {
    dir.write("roaming/elsewhere.bin", "kept");
    for (const std::string name : {"../elsewhere", "a/b", "Upper", "", "dot.name", "space name"}) {
        EXPECT_EQ(vaultError([&] { save(name, "x"); }), "Hesap kaydedilemedi.") << name;
        std::vector<unsigned char> out;
        EXPECT_FALSE(vault.load(name, out)) << name;
        vault.remove(name);
    }
    EXPECT_EQ(dir.read("roaming/elsewhere.bin"), "kept");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "roaming/vault"), {}), 0);
    EXPECT_NO_THROW(save("lumora_official_remembered_account_v1", "x"));
}

TEST_F(Vault, AFolderThatCannotBeMadeFailsEverySave) {
    dir.write("blocker", "a regular file where the vault folder should be");
    pcshell::PcSecureStore blocked((dir / "blocker/vault").string());
    const std::vector<unsigned char> data = bytes("x");
    EXPECT_EQ(vaultError([&] { blocked.save("pc-selftest", data.data(), data.size()); }), "Hesap kaydedilemedi.");
    std::vector<unsigned char> out;
    EXPECT_FALSE(blocked.load("pc-selftest", out));
}

TEST_F(Vault, NoUserKeyMeansNothingIsWritten) {
    dir.write("no-home", "a regular file where the data folder should be");
    const qv::testing::DataRoot nowhere((dir / "no-home").string());
    EXPECT_EQ(vaultError([&] { save("pc-selftest", "x"); }), "Hesap kaydedilemedi.");
    EXPECT_FALSE(std::filesystem::exists(dir / "roaming/vault/pc-selftest.bin"));
}

}  // namespace
