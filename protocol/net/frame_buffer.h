#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qv::core::net {

namespace frame {
inline constexpr std::uint8_t kHeader1 = 0xAA;
inline constexpr std::uint8_t kHeader2 = 0x55;
inline constexpr std::uint8_t kTrailer1 = 0x55;
inline constexpr std::uint8_t kTrailer2 = 0xAA;
inline constexpr std::size_t kHeadSize = 4;   // two header bytes and the length
inline constexpr std::size_t kOverhead = 6;   // head and two trailer bytes
}  // namespace frame

// Received bytes not yet cut into frames. Frame on the wire:
//   AA 55, payload length L (u16 LE, 1 to the limit), L payload bytes, 55 AA.
// A framing fault throws ProtocolError (code 0) and is final: the stream is
// not resynchronised. Consumed bytes are wiped (they may hold plain packets).
// Not locked: the connection guards it.
class FrameBuffer {
public:
    FrameBuffer() = default;
    FrameBuffer(const FrameBuffer&) = delete;
    FrameBuffer& operator=(const FrameBuffer&) = delete;
    ~FrameBuffer();

    void append(const std::uint8_t* data, std::size_t size);

    // True with the payload when a whole frame is buffered; false while the
    // frame is still incomplete.
    bool cut(std::vector<std::uint8_t>& payload, std::size_t maxPayload);

    bool empty() const noexcept { return bytes_.size() == start_; }
    void clear() noexcept;

private:
    // Bytes before start_ were already cut (and wiped); compacting lazily
    // keeps cutting a burst of frames linear.
    std::vector<std::uint8_t> bytes_;
    std::size_t start_ = 0;
};

}  // namespace qv::core::net
