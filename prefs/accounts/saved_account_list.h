#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qv::core {
class SecureStore;
}

namespace qv::ui {

// One saved login. The password's code units are overwritten with zeros
// whenever an entry is destroyed, moved from or assigned over; copies
// follow the same rule.
struct SavedAccount {
    SavedAccount(std::u16string accountName, std::u16string accountPassword);
    SavedAccount(const SavedAccount& other);
    SavedAccount(SavedAccount&& other) noexcept;
    SavedAccount& operator=(const SavedAccount& other);
    SavedAccount& operator=(SavedAccount&& other) noexcept;
    ~SavedAccount();

    std::u16string account;
    std::u16string password;
};

// The login screen's saved accounts: up to 32, most recently saved first,
// names unique ignoring ASCII case (no other letter folds: 'İ' and 'i' are
// different accounts), kept as one vault entry holding the record "LWA1":
//
//   "LWA1"  count:u32  { accountUnits:u32 account:u16le[]  passwordUnits:u32 password:u16le[] } x count
//
// little-endian, 1..20 account and 1..28 password units, none of them 0,
// nothing after the last entry, at most 8192 bytes. An empty list is no
// entry at all. Nothing is cached: every call reads the entry again and every
// change writes it whole, all under one mutex, so two saves never lose each
// other's accounts. Errors are qv::core::VaultError; a record that is not
// valid stays on disk untouched, and every call refuses it until it is removed.
class SavedAccountList {
public:
    static constexpr const char* kEntryName = "lumora_official_saved_accounts_v1";

    explicit SavedAccountList(qv::core::SecureStore& vault, std::string entryName = kEntryName);

    std::vector<std::u16string> names();
    // The first account equal to the name (ASCII case folded); an empty name
    // gives the most recent one.
    std::optional<SavedAccount> find(const std::u16string& name);
    // Removes every account equal to the name and writes the rest back (also
    // when nothing was removed).
    void forget(const std::u16string& name);
    // Puts the account at the front, replacing one of the same name.
    void save(const std::u16string& account, const std::u16string& password);

private:
    std::vector<SavedAccount> read();
    void write(const std::vector<SavedAccount>& accounts);

    qv::core::SecureStore& vault_;
    std::string entryName_;
    std::mutex mutex_;
};

}  // namespace qv::ui
