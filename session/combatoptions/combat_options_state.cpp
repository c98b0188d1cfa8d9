#include "session/combatoptions/combat_options_state.h"

#include <utility>

#include "core/errors/protocol_error.h"
#include "protocol/opcodes/extended.h"
#include "protocol/opcodes/world.h"
#include "protocol/wire/reader.h"

namespace qv::core {
namespace {

constexpr std::uint8_t kLayoutVersion = 1;

constexpr const char* kInvalidReply = "Invalid combat options reply";
constexpr const char* kRejected = "TP BLOCK change was rejected.";

}  // namespace

CombatOptionsState::CombatOptionsState(SendFunction sendFunction) : send(std::move(sendFunction)) {}

bool CombatOptionsState::accept(int opcode, protocol::Reader& reader) {
    if (opcode != protocol::op::kExtended || !reader.nextIs(protocol::ext::kCombatOptions)) {
        return false;
    }
    reader.u8();
    const std::uint8_t layout = reader.u8();
    const std::uint8_t accepted = reader.u8();
    const std::uint16_t serial = reader.u16();
    const std::uint8_t value = reader.u8();
    reader.expectEnd();
    if (layout != kLayoutVersion || accepted > 1 || value > 1 || serial == 0) {
        throw protocol::ProtocolError(kInvalidReply, protocol::ProtocolError::kMalformed);
    }

    if (serial != requestSerial) return true;  // the answer to an older request
    const bool inForce = value == 1;
    if (accepted == 0 || (pending && requestedValue != inForce)) {
        statusText = kRejected;
    } else {
        tpBlock = inForce;
        statusText.clear();
    }
    pending = false;
    ++revision;
    return true;
}

}  // namespace qv::core
