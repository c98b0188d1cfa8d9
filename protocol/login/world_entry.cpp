#include "protocol/login/world_entry.h"

#include <algorithm>
#include <functional>
#include <string>

#include "core/diag/clock.h"
#include "core/errors/protocol_error.h"
#include "core/snapshot/snapshot.h"
#include "protocol/login/format_replies.h"
#include "protocol/net/channel.h"
#include "protocol/opcodes/extended.h"
#include "protocol/opcodes/formats.h"
#include "protocol/opcodes/world.h"
#include "protocol/wire/reader.h"
#include "protocol/wire/writer.h"

namespace qv::core::net {
namespace {

using protocol::ProtocolError;
using protocol::Reader;
using protocol::Writer;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kGameStartLoad = 0x01;
constexpr std::uint8_t kGameStartDone = 0x02;
constexpr std::uint8_t kSelectionTrailer = 0x01;
constexpr std::uint8_t kSelectionAccepted = 1;
constexpr std::size_t kSelectionSkipped = 2;
constexpr float kPositionScale = 10.0f;
constexpr Bytes::size_type kWorldReadyLength = 4;
constexpr std::uint8_t kWorldReady[kWorldReadyLength] = {protocol::op::kExtended, protocol::ext::kQuestReply,
                                                       protocol::ext::kWorldReady, 0x01};

constexpr int kMaxSelectionPackets = 256;
constexpr int kMaxGameStartPackets = 1024;
constexpr int kMaxSidePackets = 64;

// Packets that the session processes while the selection answer is awaited.
constexpr std::uint8_t kSelectionPassThrough[] = {0x13, 0x2E, 0x55, 0x5F, 0x64, 0x6A, 0x71,
                                                  0x7B, 0x80, 0x92, 0x97, 0x99, 0xC4, 0xE9};
// Packets that the session processes before MYINFO has arrived.
constexpr std::uint8_t kPreMyInfoPassThrough[] = {0x07, 0x09, 0x0A, 0x0B, 0x11, 0x13, 0x15, 0x16, 0x1C, 0x1D, 0x29,
                                                  0x2D, 0x2E, 0x33, 0x64, 0x71, 0x75, 0x87, 0x97, 0x99, 0xE9};

constexpr const char* kWorldLoginTimedOut = "World login timed out.";
constexpr const char* kContractMismatch = "The item context does not match the packet contract.";

template <std::size_t N>
bool listed(const std::uint8_t (&list)[N], std::uint8_t opcode) {
    return std::find(std::begin(list), std::end(list), opcode) != std::end(list);
}

[[noreturn]] void fail(const std::string& text, std::int32_t code = ProtocolError::kMalformed) {
    throw ProtocolError(text, code);
}

Bytes nextPacket(WorldEntrySession& session, std::int64_t deadline) {
    std::optional<Bytes> packet = session.handlePacket(deadline);
    if (!packet) fail(kWorldLoginTimedOut, ProtocolError::kTimedOut);
    return std::move(*packet);
}

Bytes formatQuery(std::uint8_t subject, std::uint8_t format) {
    return {protocol::op::kExtended, protocol::ext::kFormats, subject, format};
}

bool startsWith(const Bytes& packet, std::uint8_t subject) {
    return packet.size() >= 3 && packet[0] == protocol::op::kExtended && packet[1] == protocol::ext::kFormats &&
           packet[2] == subject;
}

// One side confirmation: send the query, then read packets until the answer
// decides; everything else goes to the session's normal processing.
void confirmSide(WorldEntrySession& session, const Bytes& query, const std::function<bool(Bytes&)>& answer,
                 const char* timedOutText, const char* tooManyText) {
    const std::int64_t deadline = steadyMillis() + session.loginSettings().sideConfirmationTimeoutMs;
    session.channel().send(query);
    int sidePackets = 0;
    for (;;) {
        if (steadyMillis() >= deadline) fail(timedOutText, ProtocolError::kTimedOut);
        Bytes packet = nextPacket(session, deadline);
        if (steadyMillis() >= deadline) fail(timedOutText, ProtocolError::kTimedOut);
        if (answer(packet)) return;
        session.handleSidePacket(std::move(packet));
        if (++sidePackets >= kMaxSidePackets) fail(tooManyText);
    }
}

struct SelectionAnswer {
    std::int32_t zone = 0;
};

SelectionAnswer awaitSelection(WorldEntrySession& session, Snapshot& entry) {
    const std::int64_t deadline = steadyMillis() + session.loginSettings().selectionTimeoutMs;
    for (int received = 0; received < kMaxSelectionPackets; ++received) {
        Reader reader(nextPacket(session, deadline));
        const std::uint8_t opcode = reader.u8();
        if (opcode == protocol::op::kSelectCharacter) {
            const std::uint8_t result = reader.u8();
            if (result != kSelectionAccepted)
                fail("The server rejected the character selection (code " + std::to_string(result) + ").");
            entry.zone = reader.u16();
            entry.x = reader.u16() / kPositionScale;
            entry.z = reader.u16() / kPositionScale;
            entry.y = static_cast<std::int16_t>(reader.u16()) / kPositionScale;
            entry.nation = reader.u8();
            reader.skip(kSelectionSkipped);
            reader.expectEnd();
            return SelectionAnswer{entry.zone};
        }
        if (listed(kSelectionPassThrough, opcode)) session.dispatch(opcode, reader);
    }
    fail("No character selection reply.");
}

void awaitGameStart(WorldEntrySession& session, const std::string& name, std::int32_t zone) {
    const std::int64_t deadline = steadyMillis() + session.loginSettings().gameStartTimeoutMs;
    bool haveMyInfo = false;
    bool acknowledged = false;
    for (int received = 0; received < kMaxGameStartPackets; ++received) {
        Reader reader(nextPacket(session, deadline));
        const std::uint8_t opcode = reader.u8();
        if (opcode == protocol::op::kMyInfo) {
            Snapshot live = session.readMyInfoPacket(reader, zone);
            if (live.name != name || live.nation != session.characters().nation)
                fail("The server sent a different character than selected.");
            session.setLiveSnapshot(std::move(live));
            haveMyInfo = true;
        } else if (opcode == protocol::op::kGameStart) {
            reader.expectEnd();
            acknowledged = true;
        } else if (haveMyInfo) {
            session.applyWorldEntryPacket(opcode, reader);
        } else if (listed(kPreMyInfoPassThrough, opcode)) {
            session.applyWorldEntryPacket(opcode, reader);
        }
        if (haveMyInfo && acknowledged) return;
    }
    fail("MYINFO and the GameStart confirmation did not arrive together.");
}

Bytes gameStart(std::uint8_t phase, const std::string& name) {
    Writer w;
    w.u8(protocol::op::kGameStart).u8(phase).writeString8(name);
    return w.take();
}

}  // namespace

void confirmItemOriginFormat(WorldEntrySession& session) {
    confirmSide(
        session, formatQuery(protocol::formats::kItemOriginFormat, 0x04),
        [](Bytes& packet) {
            if (!startsWith(packet, protocol::formats::kItemOriginFormat)) return false;
            Reader reader(std::move(packet));
            reader.skip(3);
            protocol::readItemOriginFormatReply(reader);
            return true;
        },
        "Item origin format confirmation timed out.", "Too many side packets instead of the item origin confirmation.");
}

void confirmItemContextFormat(WorldEntrySession& session) {
    confirmSide(
        session, formatQuery(protocol::formats::kItemContextFormat, 0x01),
        [](Bytes& packet) {
            Reader reader{Bytes(packet)};
            return protocol::readItemContextFormatReply(reader);
        },
        "Item context confirmation timed out.", kContractMismatch);
}

void confirmMailIdFormat(WorldEntrySession& session) {
    confirmSide(
        session, formatQuery(protocol::formats::kMailIdFormat, 0x01),
        [](Bytes& packet) {
            if (!startsWith(packet, protocol::formats::kMailIdFormat)) return false;
            Reader reader(std::move(packet));
            reader.skip(3);
            protocol::readMailIdFormatReply(reader);
            return true;
        },
        "Mail ID format confirmation timed out.", kContractMismatch);
}

void runSideConfirmations(WorldEntrySession& session) {
    confirmItemOriginFormat(session);
    confirmItemContextFormat(session);
    confirmMailIdFormat(session);
}

void enterWorld(WorldEntrySession& session, std::size_t slotIndex, const LoginProgress& progress) {
    if (!progress) throw std::bad_function_call();
    if (session.channel().openQv())
        fail("World login in this build is ready only for the 2609/Sarvel server.");
    if (session.characterSelected()) fail("A character was already selected in this session; log in again.");
    const Characters& characters = session.characters();
    if (slotIndex >= characters.slots.size() || characters.slots[slotIndex].name.empty())
        fail("Select a used character slot.");
    const std::string name = characters.slots[slotIndex].name;

    runSideConfirmations(session);
    session.markCharacterSelected();

    Writer selection;
    selection.u8(protocol::op::kSelectCharacter).writeString16(characters.account).writeString16(name).u8(kSelectionTrailer);
    session.channel().send(selection.take());
    progress("Character selection pending on the server…");
    Snapshot entry;
    const SelectionAnswer answer = awaitSelection(session, entry);

    session.channel().send(gameStart(kGameStartLoad, name));
    progress("Character accepted. Loading player and world data…");
    awaitGameStart(session, name, answer.zone);

    session.channel().send(gameStart(kGameStartDone, name));
    session.markGameStarted();
    session.channel().send(Bytes(std::begin(kWorldReady), std::end(kWorldReady)));
    session.startReceiving();
    session.publishSnapshot();
}

}  // namespace qv::core::net
