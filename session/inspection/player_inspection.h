#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "core/snapshot/item.h"
#include "protocol/feature/send_function.h"
#include "session/inspection/equipment_ability.h"
#include "session/itemorigin/item_context.h"

namespace qv::core {

// The inspection of another player's character and its 42 item slots.
class PlayerInspection {
public:
    static constexpr std::size_t kItems = ItemContext::kSlots;

    // The published answer; immutable once published.
    struct Data {
        Data() = default;
        Data(Data&&) noexcept = default;
        Data& operator=(Data&&) noexcept = default;
        Data(const Data&) = delete;
        Data& operator=(const Data&) = delete;

        std::string name;
        std::int32_t headerValue1 = 0;
        std::int32_t headerValue2 = 0;
        std::int32_t headerValue3 = 0;
        std::int32_t headerValue4 = 0;
        std::int32_t headerValue5 = 0;
        std::int32_t headerValue6 = 0;
        std::uint64_t targetId = 0;
        std::uint64_t token = 0;
        std::array<std::uint8_t, 16> detailBytes{};
        std::int32_t headerValue7 = 0;
        std::array<std::uint8_t, 16> extraBytes{};
        std::array<Item, kItems> items{};
    };

    explicit PlayerInspection(SendFunction sendFunction);
    ~PlayerInspection();
    PlayerInspection(const PlayerInspection&) = delete;
    PlayerInspection& operator=(const PlayerInspection&) = delete;

    SendFunction send;
    EquipmentAbility ability;   // has its own copy of `send`
    std::uint64_t tokenCounter = 0;
    ItemContext context;
    std::int32_t requestedId = -1;
    std::uint64_t requestSerial = 0;
    std::int32_t revision = 0;
    std::mutex mutex;
    std::shared_ptr<const Data> current;
    std::string statusText;
    std::string requestedName;
    std::uint64_t ignoredContexts = 0;
    std::uint64_t pendingToken = 0;
};

}  // namespace qv::core
