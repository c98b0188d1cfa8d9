#include "session/cape/cape_state.h"

#include <cstdint>
#include <utility>

#include "core/snapshot/snapshot.h"
#include "protocol/opcodes/world.h"
#include "protocol/wire/reader.h"
#include "session/services/state_services.h"

namespace qv::core {
namespace {

constexpr int kChanged = 1;
constexpr int kGradeTooLow = -6;
constexpr int kNotEnoughDora = -7;
constexpr int kTicketInvalid = -10;

struct CapeReply {
    int result = 0;
    std::int32_t secondId = 0;
    std::int32_t clanId = 0;
    std::int32_t capeId = 0;
    std::int32_t red = 0;
    std::int32_t green = 0;
    std::int32_t blue = 0;
    std::int32_t lastByte = 0;
};

CapeReply readReply(protocol::Reader& reader) {
    CapeReply reply;
    reply.result = static_cast<std::int16_t>(reader.u16());
    if (reply.result == kChanged) {
        reply.secondId = reader.u16();
        reply.clanId = reader.u16();
        reply.capeId = static_cast<std::int16_t>(reader.u16());
        reply.red = reader.u8();
        reply.green = reader.u8();
        reply.blue = reader.u8();
        reply.lastByte = reader.u8();
    }
    reader.noteEnd();
    return reply;
}

std::string resultText(int result) {
    switch (result) {
        case kChanged: return "Cape changed";
        case kGradeTooLow: return "The clan grade or rank does not allow this cape";
        case kNotEnoughDora: return "Not enough Dora";
        case kTicketInvalid: return "The cape ticket or the current cape type is not valid";
        default: return "Cape change rejected (" + std::to_string(result) + ")";
    }
}

}  // namespace

CapeState::CapeState(SendFunction sendFunction)
    : send(std::move(sendFunction)), services(&StateServices::defaults()) {}

bool CapeState::accept(int opcode, protocol::Reader& reader, Snapshot& snapshot) {
    if (opcode != protocol::op::kCape) return false;
    const CapeReply reply = readReply(reader);

    if (reply.result == kChanged) {
        // The server also reports cape changes of other clans. Those neither
        // touch the own clan record nor answer the own request, which keeps
        // waiting for its own reply.
        if (reply.clanId != snapshot.clan.id) return true;
        ClanInfo& clan = snapshot.clan;
        clan.secondId = reply.secondId;
        clan.capeId = reply.capeId;
        clan.capeRed = reply.red;
        clan.capeGreen = reply.green;
        clan.capeBlue = reply.blue;
        clan.lastByte = reply.lastByte;
    }

    if (!awaiting) return true;
    awaiting = false;
    statusText = resultText(reply.result);
    services->addSystem(statusText,
                        reply.result == kChanged ? StateServices::kConfirmColour : StateServices::kRefusalColour, 0, 0);
    return true;
}

}  // namespace qv::core
