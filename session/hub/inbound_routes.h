#pragma once

#include <cstdint>
#include <span>

namespace qv::core {

class SessionUiState;
struct Snapshot;

namespace protocol {
class Reader;
}

// One inbound packet as the hub's routes see it: the opcode is already read,
// the reader stands on the next byte.
struct InboundPacket {
    int opcode;
    protocol::Reader& reader;
    Snapshot& snapshot;
    double serverTime;
};

// One row of the hub's routing table. A packet whose opcode (and, where the
// row names one, next byte) matches is offered to `accept`; true ends the
// walk with the packet consumed. `before` runs for every packet that reaches
// the row, matching or not: the bookkeeping the order places ahead of a state.
struct InboundRoute {
    static constexpr int kAny = -1;

    const char* state;
    int opcode;
    int subOpcode;
    bool (*accept)(SessionUiState&, InboundPacket&);
    void (*before)(SessionUiState&, InboundPacket&);
};

// The rows in the order the dispatcher walks them.
std::span<const InboundRoute> inboundRoutes();

// True when the row's key admits the packet.
bool routeMatches(const InboundRoute& route, int opcode, const protocol::Reader& reader);

}  // namespace qv::core
