#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace qv::core {

// Perk definitions and their acknowledgements; the perk panel takes a
// reference to this state.
struct PerkState {
    struct Perk {
        std::int32_t id = 0;
        std::int32_t level = 0;
        std::int32_t maxLevel = 0;
        std::int32_t cost = 0;
        std::string name;
    };

    std::recursive_mutex mutex;
    std::vector<Perk> definitions;
    std::vector<std::int32_t> owned;
    std::uint32_t revision = 0;
    std::vector<std::int32_t> pendingAcknowledgements;
    std::uint64_t requestSerial = 0;
    std::uint32_t freePoints = 0;
    bool requestPending = false;
    std::int32_t selectedPerk = -1;
    std::uint64_t replySerial = 0;
    std::string statusText;
};

}  // namespace qv::core
