#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "protocol/login/login_sequence.h"

namespace qv::core {
struct Snapshot;
}

namespace qv::core::protocol {
class Reader;
}

namespace qv::core::net {

// What the world entry needs of the session that owns the game connection.
// The world session implements it; the entry itself only drives the order of
// packets and checks the answers.
class WorldEntrySession {
public:
    virtual ~WorldEntrySession() = default;

    virtual Channel& channel() = 0;
    virtual const Characters& characters() const = 0;
    virtual const LoginSettings& loginSettings() const = 0;

    // The session's packet entry: the next world payload that arrives before
    // the deadline (steady-clock ms), or nothing.
    virtual std::optional<std::vector<std::uint8_t>> handlePacket(std::int64_t deadlineMs) = 0;
    // Normal processing of a world packet (reader after the opcode).
    virtual void dispatch(std::uint8_t opcode, protocol::Reader& reader) = 0;
    // A packet that arrived while a side confirmation was awaited.
    virtual void handleSidePacket(std::vector<std::uint8_t> packet) = 0;
    // Packets that arrive after MYINFO during the game start.
    virtual void applyWorldEntryPacket(std::uint8_t opcode, protocol::Reader& reader) = 0;
    // MYINFO into a new snapshot (reader after the opcode).
    virtual Snapshot readMyInfoPacket(protocol::Reader& reader, std::int32_t zone) = 0;

    virtual bool characterSelected() const = 0;
    virtual void markCharacterSelected() = 0;
    virtual void setLiveSnapshot(Snapshot snapshot) = 0;
    // The game has started: the live snapshot is in the world from now on.
    virtual void markGameStarted() = 0;
    virtual void startReceiving() = 0;
    virtual void publishSnapshot() = 0;
};

// Enters the world with the character of slot slotIndex: side confirmations,
// character selection, game start with MYINFO, world ready. Throws
// ProtocolError.
void enterWorld(WorldEntrySession& session, std::size_t slotIndex, const LoginProgress& progress);

// The three format confirmations, in this order.
void runSideConfirmations(WorldEntrySession& session);
void confirmItemOriginFormat(WorldEntrySession& session);
void confirmItemContextFormat(WorldEntrySession& session);
void confirmMailIdFormat(WorldEntrySession& session);

}  // namespace qv::core::net
