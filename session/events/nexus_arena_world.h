#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qv::core {

// One Nexus arena world as the event schedule lists it; shared and immutable
// once built. Moving takes the rows over and leaves the source without rows.
struct NexusArenaWorld {
    struct Row {
        std::int32_t rank = 0;
        std::int32_t characterId = 0;
        std::int32_t score = 0;
        std::string name;
    };

    std::uint8_t worldId = 0;
    std::uint8_t state = 0;
    std::uint32_t zone = 0;
    std::uint32_t startTime = 0;
    std::uint32_t endTime = 0;
    std::uint32_t players = 0;
    std::uint32_t capacity = 0;
    std::uint32_t minLevel = 0;
    std::uint32_t maxLevel = 0;
    std::uint32_t revision = 0;
    std::uint8_t nation = 0;
    std::uint8_t open = 0;
    std::uint8_t joined = 0;
    std::array<std::uint32_t, 4> teamScores{};
    std::array<std::uint32_t, 4> teamPlayers{};
    std::vector<Row> rows;
};

}  // namespace qv::core
