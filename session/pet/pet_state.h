#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "core/snapshot/item.h"
#include "protocol/feature/send_function.h"
#include "session/pet/pet_view.h"

namespace qv::core {

// The player's pet: the live view the handler changes, the copy published to
// the user interface and the feeding requests.
class PetState {
public:
    // The main bag slots 14-41, one refused feeding each.
    static constexpr std::size_t kBagSlots = 28;

    // One feeding request and what it fed.
    struct FeedRecord {
        std::int32_t requestNumber = 0;
        std::int32_t slot = -1;
        std::int64_t itemId = 0;
        std::int64_t count = 0;
        Item item;
        std::shared_ptr<const Item> source;
        std::uint64_t sentAt = 0;
    };

    explicit PetState(SendFunction sendFunction);

    SendFunction send;
    std::int32_t petId = -1;   // -1: no pet
    std::uint32_t revision = 0;
    std::string name;
    PetView view;
    std::shared_ptr<const PetView> published;
    std::optional<FeedRecord> feedInFlight;
    std::optional<FeedRecord> lastUnmatched;
    std::array<FeedRecord, kBagSlots> refusedFeeds{};
    std::deque<FeedRecord> feedQueue;
    std::uint64_t petCounter = 0;
    std::uint64_t requestCounter = 0;
    double feedBlockedUntil = 0.0;
};

}  // namespace qv::core
