#pragma once

namespace qv::core::protocol {

inline constexpr const char* kItemContextMismatch = "The item context does not match the packet contract.";

// Throws ProtocolError (code 0) with kItemContextMismatch.
[[noreturn]] void itemContextMismatch();

}  // namespace qv::core::protocol
