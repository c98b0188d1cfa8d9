#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/errors/protocol_error.h"
#include "core/snapshot/item.h"
#include "core/snapshot/snapshot.h"
#include "protocol/feature/item_context_replies.h"
#include "protocol/opcodes/world.h"
#include "protocol/wire/reader.h"
#include "session/hub/session_ui_state.h"

// The first byte sets up what the states wait for; the rest is one packet,
// opcode first, offered as the world session offers it: the item-context
// replies first, then the hub's chain.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    using namespace qv::core;
    SessionUiState hub([](const std::vector<std::uint8_t>&) {});
    Snapshot snapshot;
    snapshot.items[20] = std::make_shared<Item>();
    const std::uint8_t setup = data[0];
    hub.bank.bankOpcode = setup & 1 ? protocol::op::kVipBank : (setup & 2 ? protocol::op::kRemoteBank : protocol::op::kWarehouse);
    hub.bank.pendingOp = setup >> 4;
    hub.bank.keyIndex = 20;
    hub.autoUpgrade.awaitingReply = (setup & 4) != 0;
    hub.autoUpgrade.stale = (setup & 8) != 0;
    hub.autoUpgrade.replyDeadline = 1e9;

    protocol::ItemContextReplyHandlers handlers;
    handlers.hasSnapshot = true;
    handlers.autoUpgrade = [&](int opcode, protocol::Reader& reader) {
        return hub.autoUpgrade.accept(opcode, reader, snapshot, 1.0);
    };
    protocol::Reader reader(std::vector<std::uint8_t>(data + 1, data + size));
    try {
        const int opcode = reader.u8();
        if (!protocol::readItemContextReply(opcode, reader, handlers)) hub.accept(opcode, reader, snapshot, 1.0);
    } catch (const protocol::ProtocolError&) {
    }
    return 0;
}
