#include "protocol/support/world_packet_rules.h"

#include "core/errors/protocol_error.h"

namespace qv::core::protocol {

bool isRegionReplyOpcode(int opcode) {
    switch (opcode) {
    case 0x07:
    case 0x09:
    case 0x15:
    case 0x16:
    case 0x29:
    case 0x2D:
    case 0x87: return true;
    default: return false;
    }
}

void throwItemOriginMismatch() { throw ProtocolError(kItemOriginMismatch, ProtocolError::kMalformed); }

}  // namespace qv::core::protocol
