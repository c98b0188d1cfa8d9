#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace qv::core::protocol {

class Reader;

struct QuestStateEntry {
    std::uint16_t quest = 0;
    std::uint8_t state = 0;
};

// One quest message (opcode 0x64) as read; the quest state applies it.
struct QuestMessage {
    static constexpr std::uint8_t kStateTable = 1;
    static constexpr std::uint8_t kOneState = 2;
    static constexpr std::uint8_t kSkipped = 8;
    static constexpr std::uint8_t kKillCounters = 9;
    static constexpr std::uint8_t kValue = 11;
    static constexpr std::size_t kMaxQuests = 4096;

    std::uint8_t subcode = 0;
    std::vector<QuestStateEntry> states;        // table: all; one state: one
    std::uint8_t counterKind = 0;               // 1 all four counters, 2 one group
    std::uint16_t quest = 0;
    std::array<std::uint16_t, 4> counters{};
    std::uint8_t group = 0;                     // 1 to 4
    std::uint16_t groupValue = 0;
    std::uint32_t value = 0;
};

// Reads a quest message after its subcode. Counts and groups are checked
// before anything is stored ("Invalid quest count", "Invalid quest group");
// unknown subcodes carry nothing this client reads.
QuestMessage readQuestMessage(Reader& reader, std::uint8_t subcode);

}  // namespace qv::core::protocol
