#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/snapshot/item.h"
#include "protocol/feature/send_function.h"

namespace qv::core {

struct StateServices;

// Buying, selling and repairing at the NPC the player is dealing with.
class NpcServiceState {
public:
    static constexpr std::size_t kMenuIds = 12;

    // A multi-item NPC trade queued by the NPC panel; the panel's confirmation
    // callable receives it before it runs.
    struct BatchTrade {
        std::vector<std::int32_t> slots;
        std::vector<std::int64_t> itemIds;
        std::vector<std::int32_t> counts;
        std::vector<std::int64_t> prices;
        std::int64_t total = 0;
        std::int64_t shopId = 0;
        std::int32_t action = 0;   // 1 buy, 2 sell
        std::int32_t next = 0;
        bool selling = false;
    };

    // The outcome of the last buy, sell or repair.
    struct LastTrade {
        std::uint64_t sequence = 0;
        std::int32_t action = 0;
        std::int32_t slot = 0;
        std::int32_t count = 0;
        std::int32_t resultCode = 0;
        std::int64_t shopId = 0;
        std::int64_t itemId = 0;
        std::int64_t value = 0;
        bool success = false;
        bool applied = false;
    };

    explicit NpcServiceState(SendFunction sendFunction);

    std::int32_t repairReplies = 0;
    std::int32_t tradeReplies = 0;
    // Raises the hub's NPC notice; does nothing until the hub wires it.
    std::function<void()> onNotice = [] {};
    const StateServices* services;
    SendFunction send;
    std::int32_t dialogNpc = 0;
    std::int32_t npcTemplate = 0;
    std::int32_t revision = 0;
    std::int32_t viewRevision = 0;
    std::int32_t view = 0;
    std::int32_t dialogValue1 = 0;
    std::int32_t dialogValue2 = 0;
    std::int32_t dialogType = 0;
    bool menuFlag = false;
    bool awaitingNpc = false;
    bool lastRepairApplied = false;
    bool itemChanged = false;
    std::int64_t shopId = 0;
    std::string statusText;
    std::string npcText;
    // The dialog's lists and the pending batch.
    std::array<std::int32_t, kMenuIds> menuIds{};
    std::vector<std::int32_t> viewIds;
    std::vector<std::int32_t> choices;
    std::vector<std::int64_t> choicePrices;
    std::vector<std::int32_t> choiceCounts;
    BatchTrade batch;
    std::int32_t tradeRate = 71;
    std::int32_t selection = -1;
    std::int64_t pendingItemId = 0;
    std::uint64_t tradeSequence = 0;
    std::int32_t pendingAction = 0;   // 0 none, 1 buy, 2 sell, 3 repair
    std::int32_t pendingSlot = -1;
    std::int32_t pendingCount = 0;
    std::int32_t pendingDurability = 0;
    LastTrade lastTrade;
    std::shared_ptr<const Item> expectedItem;
    bool strictCompare = false;
    bool batchActive = false;
    std::int32_t batchDone = 0;
    std::int32_t questRevision = 0;
    bool questOpen = false;
    std::deque<BatchTrade> queuedBatches;
    std::function<void(bool)> batchFinished;
    std::int32_t questId = 0;
    std::int32_t questStep = 0;
    std::int32_t questNpc = -1;
    std::int32_t questRewardCount = 0;
    std::int32_t questRewardRevision = 0;
};

}  // namespace qv::core
