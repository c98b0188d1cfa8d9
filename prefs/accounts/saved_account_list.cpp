#include "prefs/accounts/saved_account_list.h"

#include "core/secure/wipe.h"
#include "prefs/vault/secure_store.h"

#include <algorithm>
#include <utility>

namespace qv::ui {
namespace {

constexpr unsigned char kMagic[4] = {'L', 'W', 'A', '1'};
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

// Plain record bytes and passwords are wiped on every way out of the scope
// that holds them.
template <typename Buffer>
class Wiped {
public:
    Wiped() = default;
    ~Wiped() { core::secureWipe(value); }
    Wiped(const Wiped&) = delete;
    Wiped& operator=(const Wiped&) = delete;

    Buffer value;
};

bool sameIgnoringAsciiCase(const std::u16string& a, const std::u16string& b) {
    const auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char16_t x, char16_t y) {
               return fold(x) == fold(y);
           });
}

bool validUnits(const std::u16string& text, std::uint32_t limit) {
    return !text.empty() && text.size() <= limit && text.find(u'\0') == std::u16string::npos;
}

// The record's bounded reader: every read checks what is left.
class RecordReader {
public:
    explicit RecordReader(const Bytes& bytes) : bytes_(bytes) {}

    std::size_t left() const { return bytes_.size() - at_; }

    std::uint32_t u32() {
        if (left() < 4) throw core::VaultError(kCorrupt);
        const std::uint32_t value = std::uint32_t{bytes_[at_]} | std::uint32_t{bytes_[at_ + 1]} << 8 |
                                    std::uint32_t{bytes_[at_ + 2]} << 16 | std::uint32_t{bytes_[at_ + 3]} << 24;
        at_ += 4;
        return value;
    }

    // A length of 1..limit units that fit in what is left, then the units,
    // none of them 0.
    void readString(std::uint32_t limit, std::u16string& out) {
        const std::uint32_t units = u32();
        if (units == 0 || units > limit || left() / 2 < units) throw core::VaultError(kCorrupt);
        out.reserve(units);
        for (std::uint32_t i = 0; i < units; ++i, at_ += 2) {
            const auto unit = static_cast<char16_t>(bytes_[at_] | bytes_[at_ + 1] << 8);
            if (unit == 0) throw core::VaultError(kCorrupt);
            out += unit;
        }
    }

private:
    const Bytes& bytes_;
    std::size_t at_ = 0;
};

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
    Wiped<Bytes> record;
    if (!vault_.load(entryName_, record.value)) return {};
    if (record.value.size() > kMaxRecordBytes) throw core::VaultError(kTooLarge);
    if (record.value.size() < sizeof kMagic) throw core::VaultError(kCorrupt);
    if (!std::equal(std::begin(kMagic), std::end(kMagic), record.value.begin())) {
        throw core::VaultError(kUnsupported);
    }

    RecordReader reader(record.value);
    reader.u32();
    const std::uint32_t count = reader.u32();
    if (count > kMaxAccounts) throw core::VaultError(kLimitExceeded);
    std::vector<SavedAccount> accounts;
    accounts.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        Wiped<std::u16string> account;
        Wiped<std::u16string> password;
        reader.readString(kMaxAccountUnits, account.value);
        reader.readString(kMaxPasswordUnits, password.value);
        if (findAccount(accounts, account.value) != accounts.end()) throw core::VaultError(kDuplicate);
        accounts.emplace_back(account.value, password.value);
    }
    if (reader.left() != 0) throw core::VaultError(kCorrupt);
    return accounts;
}

void SavedAccountList::write(const std::vector<SavedAccount>& accounts) {
    if (accounts.empty()) {
        vault_.remove(entryName_);
        return;
    }
    Wiped<Bytes> record;
    record.value.reserve(kMaxRecordBytes);
    record.value.insert(record.value.end(), std::begin(kMagic), std::end(kMagic));
    putU32(record.value, static_cast<std::uint32_t>(accounts.size()));
    for (const SavedAccount& entry : accounts) {
        putString(record.value, entry.account);
        putString(record.value, entry.password);
    }
    if (record.value.size() > kMaxRecordBytes) throw core::VaultError(kTooLarge);
    vault_.save(entryName_, record.value.data(), record.value.size());
}

}  // namespace qv::ui
