#include "protocol/login/account_grant.h"

#include "protocol/net/channel.h"

namespace qv::core::net {

void AccountGrant::wipe() {
    std::lock_guard lock(mutex);
    password.clear();
    open = false;
}

Characters::Characters() = default;
Characters::Characters(Characters&&) noexcept = default;
Characters& Characters::operator=(Characters&&) noexcept = default;
Characters::~Characters() = default;

}  // namespace qv::core::net
