#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qv::core::protocol {

class Reader;

// The server's answer to "may I whisper this player?" (opcode 0x35).
struct PmTargetAnswer {
    static constexpr std::uint8_t kBlockedPrivacy = 2;

    std::int16_t status = 0;   // 1 found, -1 blocked, others: not found
    std::string name;          // UTF-8; only with status 1 or -1
    std::uint8_t privacy = 0;
};

// Reads the answer after its subcode; only subcode 1 carries one (nullopt
// for the others, with nothing read). The packet must end after it.
std::optional<PmTargetAnswer> readPmTargetAnswer(Reader& reader, std::uint8_t subcode);

}  // namespace qv::core::protocol
