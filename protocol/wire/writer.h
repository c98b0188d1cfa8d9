#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace qv::core::protocol {

// Byte writer of one outgoing packet, opcode first, little-endian values.
// Packets may carry credentials, so the buffer never leaves an unwiped copy
// behind when it grows, and it is wiped when the writer goes away.
class Writer {
public:
    Writer() = default;
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    Writer(Writer&& other) noexcept : bytes_(std::move(other.bytes_)) {}
    Writer& operator=(Writer&& other) noexcept;
    ~Writer();

    Writer& u8(std::uint8_t value);
    Writer& u16(std::uint16_t value);
    Writer& u32(std::uint32_t value);
    Writer& u64(std::uint64_t value);
    Writer& bytes(std::string_view raw);

    // Texts with a 1-byte or 2-byte length, bytes as given. A text longer
    // than its length field can count throws ProtocolError (code 0): a
    // truncated length would shift every later field of the packet.
    Writer& writeString8(std::string_view raw);
    Writer& writeString16(std::string_view raw);

    // UTF-8 converted to the server code page, then written like writeString16.
    Writer& text(std::string_view utf8);

    const std::vector<std::uint8_t>& data() const noexcept { return bytes_; }
    std::size_t size() const noexcept { return bytes_.size(); }

    // Hands the finished packet over; the writer is empty afterwards.
    std::vector<std::uint8_t> take() noexcept;

private:
    void reserveFor(std::size_t extra);

    std::vector<std::uint8_t> bytes_;
};

}  // namespace qv::core::protocol
