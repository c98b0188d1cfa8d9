#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "core/secure/wipe.h"

namespace qv::core::net {

// What a lost world connection needs to log in again: the endpoint, the
// account and the reconnect token the server handed out. The password and
// the token are wiped whenever they are replaced or dropped.
class ReconnectContext {
public:
    ReconnectContext(std::string host, std::uint32_t port, std::string account, SecretString password);
    ReconnectContext(const ReconnectContext&) = delete;
    ReconnectContext& operator=(const ReconnectContext&) = delete;
    ~ReconnectContext();

    // Wipes the previous token and keeps a copy of the new bytes.
    void setToken(const std::vector<std::uint8_t>& token);

    // Wipes and drops the token and the login data.
    void clear();

    bool hasToken() const;
    std::vector<std::uint8_t> token() const;

    const std::string& host() const noexcept { return host_; }
    std::uint32_t port() const noexcept { return port_; }

private:
    mutable std::mutex mutex_;
    std::string host_;
    std::uint32_t port_;
    std::string account_;
    SecretString password_;
    std::vector<std::uint8_t> token_;
};

}  // namespace qv::core::net
