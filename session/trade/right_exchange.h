#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "protocol/feature/send_function.h"

namespace qv::core {

struct StateServices;

// The VIP exchange: the contents the server lists and the exchange request.
class RightExchange {
public:
    static constexpr double kExchangeReplyLimit = 12.0;
    static constexpr double kContentsReplyLimit = 8.0;
    static constexpr const char* kLateExchangeText =
        "The exchange reply is late; it was not sent again. Check your balance and inventory.";
    static constexpr const char* kLateContentsText = "No contents reply; try View again.";

    struct ContentRow {
        std::int64_t itemId = 0;
        std::int64_t count = 0;
    };

    // The contents the server listed ("Possible contents (view only)");
    // immutable once built.
    struct Preview {
        Preview(std::int64_t previewId, std::int32_t previewValue, std::vector<ContentRow>&& contentRows)
            : id(previewId), value(previewValue), rows(std::move(contentRows)) {}

        const std::int64_t id;
        const std::int32_t value;
        const std::vector<ContentRow> rows;
    };

    explicit RightExchange(SendFunction sendFunction);

    // The world shell's time-out pass: tells the player once about a reply
    // that is late, and never sends anything again by itself.
    void checkLateReplies(double serverTime);

    const StateServices* services;
    std::uint16_t revision = 0;
    SendFunction send;
    std::unordered_set<std::int64_t> ownedRights;
    std::unordered_set<std::int64_t> usedRights;
    std::shared_ptr<const Preview> preview;
    std::uint64_t contentsRequested = 0;
    std::uint32_t exchangeId = 0;
    double contentsRequestTime = 0.0;
    double exchangeRequestTime = 0.0;
    std::uint64_t exchangeSerial = 0;
    bool exchangePending = false;
    bool lateExchangeShown = false;
    bool lateContentsShown = false;
    std::string statusText;
    std::vector<ContentRow> received;
    std::uint32_t receivedCount = 0;
    std::recursive_mutex mutex;
};

}  // namespace qv::core
