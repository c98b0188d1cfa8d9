#include "prefs/vault/pc_secure_store.h"

#include "core/files/files.h"
#include "platform/pc/dpapi/data_protection.h"
#include "platform/pc/files/ensure_directory.h"

#include <unistd.h>

#include <algorithm>
#include <span>
#include <string_view>

namespace pcshell {
namespace {

constexpr const char* kSaveFailed = "Hesap kaydedilemedi.";
constexpr const char* kOpenFailed = "Could not decrypt the saved account.";

bool isEntryName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

}  // namespace

PcSecureStore::PcSecureStore(std::string directory) : directory_(std::move(directory)) {
    ensureDirectory(directory_);
}

void PcSecureStore::save(const std::string& name, const unsigned char* data, std::size_t size) {
    if (!isEntryName(name)) throw qv::core::VaultError(kSaveFailed);
    std::vector<unsigned char> blob;
    if (!pc::dpapiProtect(std::span<const unsigned char>(data, size), blob)) throw qv::core::VaultError(kSaveFailed);
    const std::string_view bytes(reinterpret_cast<const char*>(blob.data()), blob.size());
    if (!writeFileAtomic(pathFor(name), bytes)) throw qv::core::VaultError(kSaveFailed);
}

bool PcSecureStore::load(const std::string& name, std::vector<unsigned char>& out) {
    if (!isEntryName(name)) return false;
    const std::string blob = readFile(pathFor(name));
    // An empty file is no entry, like a missing one.
    if (blob.empty()) return false;
    const std::span<const unsigned char> sealed(reinterpret_cast<const unsigned char*>(blob.data()), blob.size());
    if (!pc::dpapiUnprotect(sealed, out)) throw qv::core::VaultError(kOpenFailed);
    return true;
}

void PcSecureStore::remove(const std::string& name) {
    if (!isEntryName(name)) return;
    ::unlink(pathFor(name).c_str());
}

std::string PcSecureStore::pathFor(const std::string& name) const { return directory_ + "/" + name + ".bin"; }

}  // namespace pcshell
