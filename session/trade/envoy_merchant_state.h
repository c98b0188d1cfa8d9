#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "protocol/feature/send_function.h"

namespace qv::core {

struct StateServices;

// Results of collecting from the player's hired merchant (" VC.", " Coins and ",
// "Collected "). The dispatcher shows `resultText` as the hub's last notice.
class EnvoyMerchantState {
public:
    explicit EnvoyMerchantState(SendFunction sendFunction);

    SendFunction send;
    const StateServices* services;
    std::int32_t collectedItems = 0;
    std::int32_t merchantId = -1;
    std::int32_t collectedCount = 0;
    std::uint64_t collectedCoins = 0;
    bool collecting = false;
    bool collected = false;
    bool resultShown = false;
    std::int32_t pendingSlot = -1;
    std::int32_t revision = 0;
    std::uint64_t collectedVc = 0;
    std::uint64_t requestSerial = 0;
    std::string resultText;
};

// The stock of the player's own hired merchant.
class EnvoyStockState {
public:
    static constexpr std::size_t kRows = 12;

    struct StockRow {
        std::uint32_t itemId = 0;
        std::uint32_t count = 0;
        std::uint64_t price = 0;
    };

    explicit EnvoyStockState(SendFunction sendFunction);

    SendFunction send;
    std::int32_t revision = 0;
    std::array<StockRow, kRows> rows{};
    std::uint16_t rowCount = 0;
    std::int32_t selectedRow = -1;
    std::int32_t pendingRequest = 0;
    std::vector<std::int64_t> soldItems;
    std::string statusText;
};

// The remaining time of the hired merchants ("EnvoyTime Update").
class EnvoyMerchantTimeState {
public:
    static constexpr std::size_t kMerchants = 32;

    explicit EnvoyMerchantTimeState(SendFunction sendFunction);

    std::mutex mutex;
    SendFunction send;
    std::uint16_t merchantCount = 0;
    std::uint32_t revision = 0;
    std::array<std::int32_t, kMerchants> remainingHours{};
    double updateTime = 0.0;
};

}  // namespace qv::core
