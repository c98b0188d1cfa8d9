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
    std::string clientDownloadSite = "https://www.lumoraqv.com/indir";
};

}  // namespace qv::core::net
