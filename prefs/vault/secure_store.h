#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace qv::core {

// The error of the credential vault and of the saved-account list: one type
// for everything that concerns saved credentials. The text is shown as is.
struct VaultError : std::runtime_error {
    explicit VaultError(const std::string& message) : std::runtime_error(message) {}
};

// Small secrets of the user in named entries, each an opaque byte string
// readable only by the same user. Operations on different entries may run
// at once; the caller serialises operations on one entry.
class SecureStore {
public:
    virtual ~SecureStore() = default;

    // Replaces the entry; VaultError "Hesap kaydedilemedi." when it cannot,
    // and then the previous content stays.
    virtual void save(const std::string& name, const unsigned char* data, std::size_t size) = 0;
    // True with the entry's bytes (the caller wipes them); false, with the
    // output untouched, when there is no entry. VaultError "Could not decrypt
    // the saved account." for an entry this user cannot open.
    virtual bool load(const std::string& name, std::vector<unsigned char>& out) = 0;
    // Never fails: a missing entry is already removed.
    virtual void remove(const std::string& name) = 0;

protected:
    SecureStore() = default;
    SecureStore(const SecureStore&) = default;
    SecureStore& operator=(const SecureStore&) = default;
};

}  // namespace qv::core
