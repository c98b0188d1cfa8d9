#include "prefs/accounts/saved_account_list.h"

#include "core/bytes/bounded_reader.h"
#include "core/secure/wipe.h"
#include "core/secure/wipe_guard.h"
#include "prefs/vault/secure_store.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <utility>

namespace qv::ui {
namespace {

constexpr std::string_view kMagic = "LWA1";
constexpr std::size_t kMaxRecordBytes = 8192;
constexpr std::uint32_t kMaxAccounts = 32;
constexpr std::uint32_t kMaxAccountUnits = 20;
constexpr std::uint32_t kMaxPasswordUnits = 28;

constexpr const char* kTooLarge = "Saved account list is too large.";
constexpr const char* kCorrupt = "Saved account list is corrupt.";
constexpr const char* kUnsupported = "Saved account list version is unsupported.";
constexpr const char* kLimitExceeded = "Saved account limit exceeded.";
constexpr const char* kDuplicate = "Saved account list contains a duplicate.";
constexpr const char* kInvalidData = "Invalid account data size.";
constexpr const char* kFull = "Saved account list is full. Delete an account before saving another.";

using Bytes = std::vector<unsigned char>;

bool sameIgnoringAsciiCase(const std::u16string& a, const std::u16string& b) {
    const auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char16_t x, char16_t y) {
               return fold(x) == fold(y);
           });
}

bool validUnits(const std::u16string& text, std::uint32_t limit) {
    return !text.empty() && text.size() <= limit && text.find(u'\0') == std::u16string::npos;
}

// Every fault of the record's bytes (cut short, a count past the end,
// bytes after the last entry) is the one "corrupt" refusal.
[[noreturn]] void refuseCorrupt(const core::BoundedReader&, const core::ByteFault&) {
    throw core::VaultError(kCorrupt);
}

// A length of 1..limit units that fit in what is left, then the units, none
// of them 0. The caller guards the output, which may hold a password.
void readString(core::BoundedReader& reader, std::uint32_t limit, std::u16string& out) {
    const std::uint32_t units = reader.u32le();
    if (units == 0 || units > limit) throw core::VaultError(kCorrupt);
    const std::span<const std::uint8_t> bytes = reader.bytes(std::uint64_t{units} * 2);
    out.reserve(units);
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        const auto unit = core::loadLittleEndian<std::uint16_t>(bytes.data() + i);
        if (unit == 0) throw core::VaultError(kCorrupt);
        out += static_cast<char16_t>(unit);
    }
}

void putU32(Bytes& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

void putString(Bytes& out, const std::u16string& text) {
    putU32(out, static_cast<std::uint32_t>(text.size()));
    for (const char16_t unit : text) {
        out.push_back(static_cast<unsigned char>(unit & 0xFF));
        out.push_back(static_cast<unsigned char>(unit >> 8));
    }
}

std::vector<SavedAccount>::iterator findAccount(std::vector<SavedAccount>& accounts, const std::u16string& name) {
    return std::find_if(accounts.begin(), accounts.end(),
                        [&](const SavedAccount& a) { return sameIgnoringAsciiCase(a.account, name); });
}

}  // namespace

SavedAccount::SavedAccount(std::u16string accountName, std::u16string accountPassword)
    : account(std::move(accountName)), password(std::move(accountPassword)) {
    // A short password lived inside the parameter itself, which a move leaves as it was.
    core::secureWipe(accountPassword);
}

SavedAccount::SavedAccount(const SavedAccount& other) : account(other.account), password(other.password) {}

SavedAccount::SavedAccount(SavedAccount&& other) noexcept
    : account(std::move(other.account)), password(std::move(other.password)) {
    core::secureWipe(other.password);
}

SavedAccount& SavedAccount::operator=(const SavedAccount& other) {
    if (this != &other) {
        core::secureWipe(password);
        account = other.account;
        password = other.password;
    }
    return *this;
}

SavedAccount& SavedAccount::operator=(SavedAccount&& other) noexcept {
    if (this != &other) {
        core::secureWipe(password);
        account = std::move(other.account);
        password = std::move(other.password);
        core::secureWipe(other.password);
    }
    return *this;
}

SavedAccount::~SavedAccount() { core::secureWipe(password); }

SavedAccountList::SavedAccountList(core::SecureStore& vault, std::string entryName)
    : vault_(vault), entryName_(std::move(entryName)) {}

std::vector<std::u16string> SavedAccountList::names() {
    std::lock_guard lock(mutex_);
    std::vector<std::u16string> result;
    for (const SavedAccount& entry : read()) result.push_back(entry.account);
    return result;
}

std::optional<SavedAccount> SavedAccountList::find(const std::u16string& name) {
    std::lock_guard lock(mutex_);
    std::vector<SavedAccount> accounts = read();
    if (accounts.empty()) return std::nullopt;
    if (name.empty()) return accounts.front();
    const auto found = findAccount(accounts, name);
    if (found == accounts.end()) return std::nullopt;
    return *found;
}

void SavedAccountList::forget(const std::u16string& name) {
    std::lock_guard lock(mutex_);
    std::vector<SavedAccount> accounts = read();
    std::erase_if(accounts, [&](const SavedAccount& a) { return sameIgnoringAsciiCase(a.account, name); });
    write(accounts);
}

void SavedAccountList::save(const std::u16string& account, const std::u16string& password) {
    if (!validUnits(account, kMaxAccountUnits) || !validUnits(password, kMaxPasswordUnits)) {
        throw core::VaultError(kInvalidData);
    }
    std::lock_guard lock(mutex_);
    std::vector<SavedAccount> accounts = read();
    const auto same = findAccount(accounts, account);
    if (same != accounts.end()) {
        accounts.erase(same);
    } else if (accounts.size() >= kMaxAccounts) {
        throw core::VaultError(kFull);
    }
    accounts.emplace(accounts.begin(), account, password);
    write(accounts);
}

std::vector<SavedAccount> SavedAccountList::read() {
    Bytes record;
    const core::WipeGuard recordGuard(record);
    if (!vault_.load(entryName_, record)) return {};
    if (record.size() > kMaxRecordBytes) throw core::VaultError(kTooLarge);

    auto reader = core::BoundedReader::over(std::span<const std::uint8_t>(record.data(), record.size()), "LWA1",
                                            refuseCorrupt);
    if (reader.chars(kMagic.size()) != kMagic) throw core::VaultError(kUnsupported);
    const std::uint32_t count = reader.u32le();
    if (count > kMaxAccounts) throw core::VaultError(kLimitExceeded);
    std::vector<SavedAccount> accounts;
    accounts.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::u16string account;
        std::u16string password;
        const core::WipeGuard passwordGuard(password);
        readString(reader, kMaxAccountUnits, account);
        readString(reader, kMaxPasswordUnits, password);
        if (findAccount(accounts, account) != accounts.end()) throw core::VaultError(kDuplicate);
        accounts.emplace_back(std::move(account), password);
    }
    reader.expectEnd();
    return accounts;
}

void SavedAccountList::write(const std::vector<SavedAccount>& accounts) {
    if (accounts.empty()) {
        vault_.remove(entryName_);
        return;
    }
    Bytes record;
    const core::WipeGuard recordGuard(record);
    // Reserved whole up front: a reallocation would leave plain bytes behind.
    record.reserve(kMaxRecordBytes);
    record.insert(record.end(), kMagic.begin(), kMagic.end());
    putU32(record, static_cast<std::uint32_t>(accounts.size()));
    for (const SavedAccount& entry : accounts) {
        putString(record, entry.account);
        putString(record, entry.password);
    }
    if (record.size() > kMaxRecordBytes) throw core::VaultError(kTooLarge);
    vault_.save(entryName_, record.data(), record.size());
}

}  // namespace qv::ui
