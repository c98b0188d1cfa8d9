#pragma once

#include <cstdint>
#include <vector>

namespace qv::core::protocol {

// The alternate movement form: movement packets (0x06, 0x09, 0x08, 0x31)
// travel inside opcode 0x97 sub-opcode 0x02 with a kind byte; every other
// packet is returned unchanged.
std::vector<std::uint8_t> wrapAlternateMovement(const std::vector<std::uint8_t>& packet);

}  // namespace qv::core::protocol
