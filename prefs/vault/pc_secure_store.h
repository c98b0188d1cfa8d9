#pragma once

#include "prefs/vault/secure_store.h"

#include <string>

namespace pcshell {

// The vault of the PC: one sealed file per entry ("<name>.bin") in one
// folder, sealed for the user by pc::dpapiProtect. Holds no state but its
// folder; every load reads the file again, so it sees other processes'
// changes. Entry names are limited to [a-z0-9_-]: any other name (a path, a
// separator) saves nothing, loads nothing and removes nothing.
class PcSecureStore final : public qv::core::SecureStore {
public:
    // Creates the folder; one that cannot be created shows up as failed saves.
    explicit PcSecureStore(std::string directory);

    void save(const std::string& name, const unsigned char* data, std::size_t size) override;
    bool load(const std::string& name, std::vector<unsigned char>& out) override;
    void remove(const std::string& name) override;

    std::string pathFor(const std::string& name) const;

private:
    std::string directory_;
};

}  // namespace pcshell
