#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "protocol/feature/send_function.h"

namespace qv::core {

// Gifts given at character levels.
class LevelGiftState {
public:
    static constexpr double kLongAgo = -100.0;

    explicit LevelGiftState(SendFunction sendFunction);

    SendFunction send;
    std::uint64_t claimedLevels = 0;   // bit n: the gift of level step n was taken
    std::uint64_t revision = 0;
    std::int32_t nextLevel = 0;
    std::int32_t pendingLevel = 0;
    std::int32_t resultCode = 0;
    std::uint16_t giftCount = 0;
    bool listReceived = false;
    double requestTime = kLongAgo;
    std::string statusText;
    std::recursive_mutex mutex;
};

}  // namespace qv::core
