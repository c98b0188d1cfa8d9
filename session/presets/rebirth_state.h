#pragma once

#include <cstdint>
#include <string>

namespace qv::core {

// The distribution of rebirth points. It has no lock and no send function:
// the hub's lock guards it and requests go through the world shell.
struct RebirthState {
    std::uint64_t revision = 0;
    std::uint64_t replySerial = 0;
    std::uint32_t rebirthLevel = 0;
    std::int32_t selectedStat = -1;
    std::int32_t pendingStat = -1;
    std::uint32_t freePoints = 0;
    std::uint16_t spentPoints = 0;
    std::uint8_t requestPending = 0;
    std::int32_t resultCode = -1;
    std::int32_t resultStat = -1;
    std::string statusText;
    std::uint64_t resetSerial = 0;
    std::string resetText;
    std::uint32_t resetCount = 0;
    std::int32_t confirmStat = -1;
    std::int32_t confirmAmount = -1;
    std::string confirmText;
};

}  // namespace qv::core
