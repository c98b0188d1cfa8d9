#pragma once

#include <cstdint>
#include <string>

namespace qv::core {

// Another player character known to the session. Immutable once built:
// snapshots share players by pointer, so a change makes a new record.
struct Player {
    std::int32_t id = 0;
    std::int32_t zone = 0;
    std::string name;   // UTF-8
    std::int32_t clanId = 0;
    std::int32_t clanValue = 0;
    bool visible = true;
    // What the player is doing; cleared on the record that says it left.
    std::uint32_t stateFlags = 0;
    std::uint32_t stateValue = 0;
};

}  // namespace qv::core
