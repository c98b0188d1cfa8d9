#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>

#include "protocol/feature/send_function.h"

namespace qv::core {

// Lottery tickets and draws.
class LotteryState {
public:
    static constexpr double kLongAgo = -100.0;
    static constexpr std::size_t kNumbers = 6;
    static constexpr std::size_t kPrizes = 8;

    struct Prize {
        std::int64_t itemId = 0;
        std::int64_t count = 0;
    };

    explicit LotteryState(SendFunction sendFunction);

    SendFunction send;
    std::recursive_mutex mutex;
    std::uint64_t revision = 0;
    std::uint64_t drawId = 0;
    std::int64_t drawTime = 0;
    std::int32_t tickets = 0;
    std::int32_t ticketPrice = 0;
    std::array<std::uint8_t, kNumbers> chosenNumbers{};
    std::array<std::uint8_t, kNumbers> drawnNumbers{};
    std::array<Prize, kPrizes> prizes{};
    std::int32_t matched = 0;
    std::int32_t resultCode = 0;
    bool drawOpen = false;
    bool requestPending = false;
    std::uint64_t requestSerial = 0;
    double requestTime = kLongAgo;
    std::string statusText;
};

}  // namespace qv::core
