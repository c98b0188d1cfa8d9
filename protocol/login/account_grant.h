#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/secure/wipe.h"
#include "protocol/login/login_messages.h"

namespace qv::core::net {

class Channel;

// What the account server granted: the account, the server list, the login
// notice and the password the game server login needs. Shared between the
// login screen and the later steps; the password is wiped for good by wipe().
struct AccountGrant {
    std::string account;
    std::vector<protocol::Server> servers;
    protocol::LoginNotice notice;

    std::mutex mutex;
    SecretString password;  // guarded by mutex
    bool open = true;       // guarded by mutex

    // Overwrites the password with zero bytes and closes the grant; later
    // logins with it are refused.
    void wipe();
};

// The game server login's result: the open connection and the character list.
struct Characters {
    Characters();
    Characters(Characters&&) noexcept;
    Characters& operator=(Characters&&) noexcept;
    ~Characters();

    std::unique_ptr<Channel> channel;
    std::string account;
    std::int32_t nation = 0;  // 0: no character list was requested
    std::vector<protocol::CharacterSlot> slots;
};

}  // namespace qv::core::net
