#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace qv::core {

namespace protocol {
class Reader;
}

struct ClanFlagRow {
    std::int32_t clanId = 0;         // 0: empty slot
    std::int32_t symbolVersion = 0;  // never negative
};

// The server's clan flag list: two groups of five ranked clans. The world
// session offers it the 0x3C packets whose first body byte is 0x63.
class ClanFlagState {
public:
    static constexpr std::size_t kRows = 10;
    using Rows = std::array<ClanFlagRow, kRows>;

    // The reader stands on the sub-opcode byte. A refused list is counted and
    // read to its end; the previous list stays and the result is false.
    bool accept(protocol::Reader& reader);

    // Replaced whole, so a reader holding the old list keeps a complete one.
    std::shared_ptr<const Rows> rows;
    std::int32_t revision = 0;
    std::int32_t malformedCount = 0;
};

}  // namespace qv::core
