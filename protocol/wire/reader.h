#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/diag/log.h"
#include "protocol/wire/protocol_error.h"

namespace qv::core::protocol {

// Bounds-checked little-endian reader over one received packet (opcode
// first). Every failure throws ProtocolError code 0 before a value is
// returned; a reader whose read failed is not used again.
class Reader {
public:
    // Takes the bytes over; the source vector is left empty.
    explicit Reader(std::vector<std::uint8_t>&& bytes) noexcept;

    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    std::uint64_t u64();

    // Raw server bytes after a 1-byte (shortText) or 2-byte (text) length that
    // must not exceed maxLength nor run past the end.
    std::string shortText(std::size_t maxLength);
    std::string text(std::size_t maxLength);

    void skip(std::uint64_t count);

    // For parsers that must consume a packet exactly.
    void expectEnd() const;
    // For parsers whose leftovers are only worth a diagnostic line: logs what
    // expectEnd would throw and tells whether bytes were left (callers link
    // qv_core_diag).
    bool noteEnd() const {
        try {
            expectEnd();
            return false;
        } catch (const ProtocolError& trailing) {
            pc::debugLog(trailing.what());
            return true;
        }
    }

    const std::vector<std::uint8_t>& bytes() const noexcept { return bytes_; }
    std::uint64_t position() const noexcept { return position_; }
    std::uint64_t remaining() const noexcept { return position_ < bytes_.size() ? bytes_.size() - position_ : 0; }
    void setPosition(std::uint64_t position) noexcept { position_ = position; }

    // Gives the bytes back (for a caller that must wipe what it parsed).
    std::vector<std::uint8_t> release() noexcept;

private:
    std::string lengthPrefixed(std::size_t length, std::size_t maxLength, const char* failure);

    std::vector<std::uint8_t> bytes_;
    std::uint64_t position_ = 0;
};

}  // namespace qv::core::protocol
