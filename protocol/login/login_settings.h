#pragma once

#include <cstdint>
#include <string>

#include "protocol/net/channel.h"

namespace qv::core::net {

// Time limits of the login phase and the few texts the build supplies. The
// defaults are the service's; tests shorten the limits.
struct LoginSettings {
    ChannelSettings channel;                     // connect 6,000 ms, each reply 15,000 ms
    std::int32_t selectionTimeoutMs = 20000;     // character selection answer
    std::int32_t gameStartTimeoutMs = 30000;     // MYINFO and the game start acknowledgement
    std::int32_t sideConfirmationTimeoutMs = 8000;
    // The return to the character list waits this long, ten times, between
    // attempts while the previous session is still closing.
    std::int32_t returnRetryStepMs = 100;
    std::string clientDownloadSite = "https://www.lumoraqv.com/indir";

    // The built-in login service: authentication and the server list on one
    // port, the version check on another; game servers on their own port.
    std::string loginServerAddress = "192.0.2.23";
    std::uint32_t authPort = 15023;
    std::uint32_t versionPort = 15100;
    std::uint32_t gamePort = 15001;
};

}  // namespace qv::core::net
