#pragma once

#include <cstdint>
#include <string>

#include "protocol/feature/send_function.h"

namespace qv::core {

namespace protocol {
class Reader;
}

// The teleport-block combat option ("TP BLOCK") as the server last confirmed
// it, and the change request waiting for its answer.
class CombatOptionsState {
public:
    explicit CombatOptionsState(SendFunction sendFunction);

    // Takes the server's answer to a change request (0xE9 0x9D); false for
    // every other packet, with nothing read.
    bool accept(int opcode, protocol::Reader& reader);

    bool tpBlock = false;
    bool pending = false;
    bool requestedValue = false;
    std::int32_t revision = 0;
    std::uint16_t requestSerial = 0;
    std::string statusText;
    SendFunction send;
};

}  // namespace qv::core
