#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "protocol/feature/send_function.h"

namespace qv::core {

// Wheel of fortune spins.
class WheelState {
public:
    static constexpr double kLongAgo = -100.0;

    explicit WheelState(SendFunction sendFunction);

    SendFunction send;
    std::recursive_mutex mutex;
    std::uint64_t revision = 0;
    std::uint64_t spinSerial = 0;
    std::uint64_t rewardItemId = 0;
    std::uint64_t rewardCount = 0;
    std::uint32_t rewardIndex = 0;
    std::uint16_t spinsLeft = 0;
    bool spinPending = false;
    std::uint64_t spinPrice = 0;
    double requestTime = kLongAgo;
    std::uint64_t replySerial = 0;
    std::string statusText;
};

}  // namespace qv::core
