#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/diag/log.h"
#include "core/errors/protocol_error.h"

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

    // Checked looks ahead that never move the reader: the byte `ahead` bytes
    // past the position, or none when the packet ends before it. A state
    // recognises its packet through these, so a short packet is simply not
    // its own.
    std::optional<std::uint8_t> peek(std::uint64_t ahead = 0) const noexcept;
    bool nextIs(std::uint8_t value, std::uint64_t ahead = 0) const noexcept;
    // True when the bytes from `ahead` on equal `expected`.
    bool nextMatches(std::uint64_t ahead, std::string_view expected) const noexcept;
    // How far the next `value` byte lies from the position, or none.
    std::optional<std::uint64_t> distanceTo(std::uint8_t value) const noexcept;

    // The next `count` bytes as they are (a raw block: an image, a token),
    // as a string or into the caller's buffer.
    std::string raw(std::uint64_t count);
    void read(std::uint8_t* destination, std::uint64_t count);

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

    // The whole packet, for a caller that compares or wipes it; states read
    // only through the operations above.
    const std::vector<std::uint8_t>& bytes() const noexcept { return bytes_; }
    std::uint64_t size() const noexcept { return bytes_.size(); }
    std::uint64_t position() const noexcept { return position_; }
    std::uint64_t remaining() const noexcept { return position_ < bytes_.size() ? bytes_.size() - position_ : 0; }
    // Moves to a position inside the packet (a handler that parsed a private
    // copy, or one that rewinds to where it looked); a position past the end
    // is refused like a short packet.
    void setPosition(std::uint64_t position);
    // Gives up the rest of the packet (a reply that is dropped whole).
    void skipToEnd() noexcept { position_ = bytes_.size(); }

    // Gives the bytes back (for a caller that must wipe what it parsed).
    std::vector<std::uint8_t> release() noexcept;

private:
    std::string lengthPrefixed(std::size_t length, std::size_t maxLength, const char* failure);

    std::vector<std::uint8_t> bytes_;
    std::uint64_t position_ = 0;
};

}  // namespace qv::core::protocol
