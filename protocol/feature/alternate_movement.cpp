#include "protocol/feature/alternate_movement.h"

#include "protocol/opcodes/families.h"
#include "protocol/opcodes/world.h"

namespace qv::core::protocol {
namespace {

// The kind byte of a movement opcode; 0 for packets that are not wrapped.
std::uint8_t movementKind(std::uint8_t opcode) {
    switch (opcode) {
        case op::kMovement: return 1;
        case op::kUserInformation: return 2;
        case op::kAttackResult: return 3;
        case op::kSkillEffect: return 4;
        default: return 0;
    }
}

}  // namespace

std::vector<std::uint8_t> wrapAlternateMovement(const std::vector<std::uint8_t>& packet) {
    const std::uint8_t kind = packet.empty() ? 0 : movementKind(packet[0]);
    if (kind == 0) return packet;
    std::vector<std::uint8_t> wrapped{op::kValet, valet::kWrappedRequest, kind};
    wrapped.insert(wrapped.end(), packet.begin() + 1, packet.end());
    return wrapped;
}

void sendPrepared(const std::vector<std::uint8_t>& packet, const MovementSendMode& mode, const SendFunction& send) {
    send(mode.usesAlternateForm() ? wrapAlternateMovement(packet) : packet);
}

}  // namespace qv::core::protocol
