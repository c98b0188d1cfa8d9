#include "protocol/feature/alternate_movement.h"

namespace qv::core::protocol {
namespace {

constexpr std::uint8_t kWrapperOpcode = 0x97;
constexpr std::uint8_t kWrapperSubOpcode = 0x02;

// The kind byte of a movement opcode; 0 for packets that are not wrapped.
std::uint8_t movementKind(std::uint8_t opcode) {
    switch (opcode) {
        case 0x06: return 1;
        case 0x09: return 2;
        case 0x08: return 3;
        case 0x31: return 4;
        default: return 0;
    }
}

}  // namespace

std::vector<std::uint8_t> wrapAlternateMovement(const std::vector<std::uint8_t>& packet) {
    const std::uint8_t kind = packet.empty() ? 0 : movementKind(packet[0]);
    if (kind == 0) return packet;
    std::vector<std::uint8_t> wrapped{kWrapperOpcode, kWrapperSubOpcode, kind};
    wrapped.insert(wrapped.end(), packet.begin() + 1, packet.end());
    return wrapped;
}

void sendPrepared(const std::vector<std::uint8_t>& packet, const MovementSendMode& mode, const SendFunction& send) {
    send(mode.usesAlternateForm() ? wrapAlternateMovement(packet) : packet);
}

}  // namespace qv::core::protocol
