#pragma once

#include <string>

#include "protocol/feature/send_function.h"

namespace qv::core {

struct Snapshot;
struct StateServices;

namespace protocol {
class Reader;
}

// The outcome of the clan cape change the cape NPC panel asks for. The reply
// also carries the new cape of the own clan, which goes into the snapshot's
// clan record whether or not the panel is waiting.
class CapeState {
public:

    explicit CapeState(SendFunction sendFunction);

    // Takes every 0x70 packet; false for all other opcodes.
    bool accept(int opcode, protocol::Reader& reader, Snapshot& snapshot);

    SendFunction send;
    const StateServices* services;
    std::string statusText;
    bool awaiting = false;
};

}  // namespace qv::core
