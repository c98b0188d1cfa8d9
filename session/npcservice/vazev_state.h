#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/snapshot/item.h"
#include "protocol/feature/send_function.h"

namespace qv::core {

class NpcServiceState;
struct StateServices;

// The character services of the Vazev NPC: tag, name, appearance, makeup,
// gender, race and nation changes.
class VazevState {
public:
    static constexpr const char* kNotNearText = "Go next to the NPC for the Vazev service.";

    // The service request in flight.
    struct Request {
        std::int32_t service = 0;
        std::int32_t slot = -1;
        std::string newName;
        std::string detail;
    };

    // The NPC proximity and trade context come from the hub's NPC service.
    VazevState(SendFunction sendFunction, NpcServiceState* npcServiceState);

    std::int32_t revision = 0;
    std::uint16_t service = 0;
    std::uint16_t option = 0;
    SendFunction send;
    NpcServiceState* npcService;
    const StateServices* services;
    std::uint64_t requestSerial = 0;
    std::uint64_t replySerial = 0;
    std::string statusText;
    std::uint64_t price = 0;
    std::vector<std::int32_t> offeredServices;
    std::map<std::int32_t, std::int64_t> servicePrices;
    std::optional<Request> request;
    std::uint64_t requestTime = 0;
    std::int32_t resultCode = 0;
    std::int32_t appearance = 0;
    std::int32_t colour = 0;
    std::int32_t tagStyle = 0;
    std::uint64_t tagSerial = 0;
    std::int32_t nation = 0;
    std::int32_t itemSlot = -1;
    std::string resultText;
    Item item;   // the item chosen for the service
};

}  // namespace qv::core
