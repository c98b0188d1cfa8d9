#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/errors/protocol_error.h"
#include "protocol/wire/reader.h"
#include "session/dropbrowser/drop_browser_state.h"
#include "session/dungeonscore/dungeon_score_state.h"
#include "session/mail/event_mail.h"

namespace {

using namespace qv::core;

constexpr int kDungeonZone = 105;

// Each state is offered the packet twice, so a reply that changed the state
// meets the changed state too.
template <typename Offer>
void twice(const std::vector<std::uint8_t>& packet, Offer offer) {
    for (int round = 0; round < 2; ++round) {
        protocol::Reader reader{std::vector<std::uint8_t>(packet)};
        try {
            offer(reader);
        } catch (const protocol::ProtocolError&) {
        }
    }
}

int opcodeOf(protocol::Reader& reader) { return reader.u8(); }

}  // namespace

// The first byte picks the state and what it waits for; the rest is one
// packet, opcode first (the drop browser gets the page body after 0xE9 0xF3
// 0x0B).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t setup = data[0];
    const std::vector<std::uint8_t> packet(data + 1, data + size);
    switch (setup % 3) {
    case 0: {
        DungeonScoreState state;
        const int zone = (setup & 0x80) != 0 ? 21 : kDungeonZone;
        twice(packet, [&](protocol::Reader& reader) {
            const int opcode = opcodeOf(reader);
            state.accept(opcode, reader, zone, 100.0);
        });
        break;
    }
    case 1: {
        DropBrowserState state;
        for (std::size_t slot = 0; slot < DropBrowserState::kSlots; ++slot) {
            state.queries[slot].kind = static_cast<std::uint8_t>((setup / 3) % 3);
            state.slots[slot].kind = (setup / 3) % 3;
            state.slots[slot].pending = true;
            state.slots[slot].queryId = 7;
        }
        twice(packet, [&](protocol::Reader& reader) { state.readPage(reader); });
        break;
    }
    default: {
        EventMail mail;
        mail.pendingAttachment = 11;
        mail.pendingRead = 11;
        mail.sendPending = true;
        mail.selectedLetter = 11;
        twice(packet, [&](protocol::Reader& reader) {
            const int opcode = opcodeOf(reader);
            mail.accept(opcode, reader);
        });
        break;
    }
    }
    return 0;
}
