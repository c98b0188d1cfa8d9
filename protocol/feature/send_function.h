#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace qv::core {

// Hands one complete request packet, opcode first, to the game connection.
using SendFunction = std::function<void(const std::vector<std::uint8_t>&)>;

// The send function of the scratch states an item-context packet is replayed
// on: a handler that tries to send during a replay breaks the packet contract,
// so every call throws the item-context mismatch error and nothing is sent.
SendFunction refusingSend();

}  // namespace qv::core
