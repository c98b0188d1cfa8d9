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
};

}  // namespace qv::core
