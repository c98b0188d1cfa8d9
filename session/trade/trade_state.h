#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/snapshot/item.h"
#include "protocol/feature/send_function.h"
#include "session/itemorigin/item_context.h"

namespace qv::core {

struct Snapshot;
struct StateServices;

// The player-to-player trade.
class TradeState {
public:
    static constexpr std::uint8_t kAskSubOpcode = 1;
    static constexpr std::int32_t kMaxPartnerId = 0xFFFF;
    static constexpr double kLongAgo = -100.0;
    static constexpr const char* kWaitingText = "Waiting for the trade reply";

    enum Phase : std::uint32_t {
        kIdle = 0,
        kRequested = 1,   // the player's request waits for its answer
        kInvited = 2,     // another player's request waits for the player's answer
        kTrading = 3,
        kCancelling = 4,
    };

    // The outcome of the last finished or cancelled trade.
    struct Result {
        static constexpr std::uint32_t kCancelled = 8;
        std::uint32_t kind = 0;
        std::int32_t code = 0;
        std::uint32_t generation = 0;
        std::uint16_t shown = 0;
        std::uint16_t completed = 0;
    };

    // One item (or the coins) a side put into the trade.
    struct Offer {
        std::int32_t slot = -1;   // bag slot of the own side; -1 on the partner's side
        std::int32_t count = 0;
        Item item;
    };

    explicit TradeState(SendFunction sendFunction);
    ~TradeState();
    TradeState(const TradeState&) = delete;
    TradeState& operator=(const TradeState&) = delete;

    // Asks a player to trade. Refused silently while a trade or its unknown
    // result blocks requests, while the character is dead, and for ids that
    // do not fit the request or name no player the snapshot knows.
    void request(const Snapshot& snapshot, std::int32_t partner, double serverTime);

    std::uint32_t resultCount = 0;
    std::uint32_t resultSerial = 0;
    Result lastResult;
    SendFunction send;
    const StateServices* services;
    std::uint32_t phase = kIdle;
    std::int32_t partnerId = -1;
    std::int32_t partnerZone = 0;
    std::uint32_t revision = 0;
    std::uint64_t generation = 0;
    ItemContext context;
    std::string partnerName;
    std::string statusText;
    bool confirmed = false;
    bool partnerConfirmed = false;
    // Set when a cancel went unanswered: no request is sent and incoming
    // requests are declined until the player logs in again.
    bool resultUnknown = false;
    double requestTime = kLongAgo;
    double inviteTime = 0.0;
    std::array<std::vector<Offer>, ItemContext::kSides> offers;
    std::optional<Offer> pendingOffer;

private:
    void clearOffer();
};

}  // namespace qv::core
