#pragma once

namespace qv::core::protocol {

inline constexpr const char* kItemOriginMismatch = "Item origin packet does not match its contract.";

// The opcodes the region state answers itself; the packets it returns are
// sent at once, in order.
bool isRegionReplyOpcode(int opcode);

// Throws ProtocolError (code 0) with kItemOriginMismatch.
[[noreturn]] void throwItemOriginMismatch();

}  // namespace qv::core::protocol
