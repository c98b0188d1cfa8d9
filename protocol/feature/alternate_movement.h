#pragma once

#include <cstdint>
#include <vector>

#include "protocol/feature/send_function.h"

namespace qv::core::protocol {

// The alternate movement form: movement packets (0x06, 0x09, 0x08, 0x31)
// travel inside opcode 0x97 sub-opcode 0x02 with a kind byte; every other
// packet is returned unchanged.
std::vector<std::uint8_t> wrapAlternateMovement(const std::vector<std::uint8_t>& packet);

// The session's movement send flags.
struct MovementSendMode {
    bool alternate = false;        // the session's alternate mode
    bool secondMode = false;       // the session's second mode flag
    bool captured = false;         // the sender's captured flag
    std::int32_t capturedValue = -1;

    bool usesAlternateForm() const { return alternate && !secondMode && !captured && capturedValue < 0; }
};

// Sends the packet in the alternate form when the mode asks for it, else as
// built.
void sendPrepared(const std::vector<std::uint8_t>& packet, const MovementSendMode& mode, const SendFunction& send);

}  // namespace qv::core::protocol
