// In-world packets through the world session's three orders: the item
// context readers, the session's states and switch, the hub's routing table.
//
// Input: a sequence of packets, each a u16 little-endian length and that many
// bytes (opcode first). The session has no connection, so anything a handler
// would send ends in the session's own protocol error, like a malformed
// packet does.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/errors/protocol_error.h"
#include "core/snapshot/snapshot.h"
#include "protocol/wire/reader.h"
#include "world/session/world_session.h"

namespace {

constexpr std::size_t kMaxPackets = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qv::core::WorldSession session(nullptr, "kaan42", qv::core::net::Characters{});
    qv::core::Snapshot me;
    me.id = 4711;
    me.name = "Kaan";
    me.zone = 21;
    me.hp = 100;
    me.maxHp = 100;
    session.setLiveSnapshot(me);
    session.markGameStarted();
    session.clock = [] { return 10.0; };
    session.millis = [] { return std::int64_t{10000}; };

    std::size_t at = 0;
    for (std::size_t packets = 0; packets < kMaxPackets && at + 2 <= size; ++packets) {
        const std::size_t length = data[at] | (std::size_t{data[at + 1]} << 8);
        at += 2;
        if (length == 0 || length > size - at) break;
        qv::core::protocol::Reader reader(std::vector<std::uint8_t>(data + at, data + at + length));
        at += length;
        try {
            const int opcode = reader.u8();
            session.processWorldPacket(opcode, reader);
            session.publishCurrent();
        } catch (const qv::core::protocol::ProtocolError&) {
        }
    }
    return 0;
}
