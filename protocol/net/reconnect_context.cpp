#include "protocol/net/reconnect_context.h"

namespace qv::core::net {

ReconnectContext::ReconnectContext(std::string host, std::uint32_t port, std::string account, SecretString password)
    : host_(std::move(host)), port_(port), account_(std::move(account)), password_(std::move(password)) {}

ReconnectContext::~ReconnectContext() {
    secureWipe(token_);
}

void ReconnectContext::setToken(const std::vector<std::uint8_t>& token) {
    std::lock_guard lock(mutex_);
    secureWipe(token_);
    token_.assign(token.begin(), token.end());
}

void ReconnectContext::clear() {
    std::lock_guard lock(mutex_);
    secureWipe(token_);
    token_.clear();
    token_.shrink_to_fit();
    password_.clear();
    secureWipe(account_);
    account_.clear();
}

bool ReconnectContext::hasToken() const {
    std::lock_guard lock(mutex_);
    return !token_.empty();
}

std::vector<std::uint8_t> ReconnectContext::token() const {
    std::lock_guard lock(mutex_);
    return token_;
}

}  // namespace qv::core::net
