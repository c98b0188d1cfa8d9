#include "core/snapshot/publish_rules.h"

namespace qv::core {

std::string formatPacketCounts(const std::array<std::uint32_t, 256>& counts) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t opcode = 0; opcode < counts.size(); ++opcode) {
        if (counts[opcode] == 0) continue;
        out += kHex[opcode >> 4];
        out += kHex[opcode & 0x0F];
        out += ':';
        out += std::to_string(counts[opcode]);
        out += ' ';
    }
    return out;
}

std::int32_t publishedTimedValue(std::int32_t value, std::int64_t setAtMs, std::int64_t nowMs) {
    if (value < 0) return -1;
    return nowMs - setAtMs <= kTimedValueMaxAgeMs ? value : -1;
}

}  // namespace qv::core
