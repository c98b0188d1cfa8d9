#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "protocol/feature/send_function.h"

namespace qv::core {

struct StateServices;

// Crafting with generators and Zuzido at NPCs.
class NpcExchangeState {
public:
    struct Reward {
        std::int64_t itemId = 0;
        std::int64_t count = 0;
        std::int32_t slot = -1;
    };

    struct Slot {
        std::int32_t index = 0;
        std::int64_t itemId = 0;
        std::int64_t count = 0;
    };

    explicit NpcExchangeState(SendFunction sendFunction);

    SendFunction send;
    const StateServices* services;
    // Seconds of the steady clock; the time source of the state's time-outs.
    std::function<double()> clock;
    std::string statusText;
    std::int32_t revision = 0;
    std::int32_t npcId = 0;
    std::int32_t generatorId = 0;
    std::int32_t recipeId = 0;
    std::int32_t amount = 0;
    std::int32_t pendingKind = 0;
    bool pending = false;
    bool zuzido = false;
    std::int32_t selectedRecipe = -1;
    std::vector<std::int64_t> recipeIds;
    std::vector<std::int64_t> materialIds;
    double requestTime = 0.0;
    std::int64_t requestSerial = 0;
    std::int32_t resultCode = 0;
    std::uint64_t resultSerial = 0;
    std::uint64_t successes = 0;
    std::uint64_t failures = 0;
    std::vector<std::int64_t> consumedIds;
    std::vector<std::int64_t> producedIds;
    std::vector<Reward> rewards;
    std::vector<Slot> slots;
    std::uint64_t exchangesSent = 0;
    std::uint64_t exchangesDone = 0;
    std::map<std::int64_t, std::int64_t> recipeCounts;
    std::uint64_t recipeCountTotal = 0;
    std::map<std::int64_t, std::int64_t> materialCounts;
    std::uint64_t materialCountTotal = 0;
};

}  // namespace qv::core
