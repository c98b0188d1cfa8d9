#include "core/snapshot/snapshot.h"
#include "protocol/wire/reader.h"
#include "session/hub/session_ui_state.h"

namespace qv::core {
namespace {

struct InboundPacket {
    int opcode;
    protocol::Reader& reader;
    Snapshot& snapshot;
    double serverTime;
};

// One link of the chain: true ends the walk with the packet consumed.
using ChainStep = bool (*)(SessionUiState&, InboundPacket&);

bool stampGameLogClock(SessionUiState& hub, InboundPacket& packet) {
    hub.gameLog.setServerTime(packet.serverTime);
    return false;
}

bool offerBank(SessionUiState& hub, InboundPacket& packet) {
    return hub.bank.accept(packet.opcode, packet.reader, packet.snapshot, packet.serverTime);
}

// The states in the order the server's packets must meet them. A packet that
// an earlier state recognises never reaches a later one, so a state added
// later goes to its own place in this list, not to the end: the game log's
// clock is stamped where the pet messages are offered, the bank comes after
// the character state and before the NPC services, and the hub's own
// opcodes follow the last state.
constexpr ChainStep kChain[] = {
    &stampGameLogClock,
    &offerBank,
};

}  // namespace

bool SessionUiState::accept(int opcode, protocol::Reader& reader, Snapshot& snapshot, double serverTime) {
    std::lock_guard lock(mutex);
    InboundPacket packet{opcode, reader, snapshot, serverTime};
    for (ChainStep step : kChain) {
        if (step(*this, packet)) return true;
    }
    return false;
}

}  // namespace qv::core
