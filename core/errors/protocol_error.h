#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace qv::core::protocol {

// The one failure type of the wire protocol and the socket beneath it. The
// code says what kind of failure it is; the caller decides what to show.
struct ProtocolError : std::runtime_error {
    enum Code : std::int32_t {
        kMalformed = 0,        // bad or unexpected content, local refusal, "Cancelled."
        kTimedOut = 1,
        kPeerClosed = 2,
        kSocketFailure = 3,
        kUnresolved = 4,
        kSessionEnded = 5,     // the server ended or refused the session
        kReconnectAsked = 6,
        kMaintenance = 7,      // the account server is under maintenance
    };

    ProtocolError(const std::string& message, std::int32_t errorCode)
        : std::runtime_error(message), code(errorCode) {}
    ProtocolError(const char* message, std::int32_t errorCode)
        : std::runtime_error(message), code(errorCode) {}

    std::int32_t code;
};

// Refuses a malformed or unexpected body: the error every reader and handler
// throws with its fixed text.
[[noreturn]] inline void refuse(const char* text) { throw ProtocolError(text, ProtocolError::kMalformed); }

}  // namespace qv::core::protocol
