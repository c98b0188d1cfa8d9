#include "protocol/net/frame_buffer.h"

#include <algorithm>

#include "core/errors/protocol_error.h"
#include "core/secure/wipe.h"

namespace qv::core::net {
namespace {

using protocol::ProtocolError;

using frame::kHeader1;
using frame::kHeader2;
using frame::kTrailer1;
using frame::kTrailer2;
constexpr std::size_t kFrameHead = frame::kHeadSize;
constexpr std::size_t kFrameOverhead = frame::kOverhead;

constexpr const char* kBadPacketSize = "Invalid packet size.";
constexpr const char* kHeaderMismatch = "QV packet header mismatch.";
constexpr const char* kEndMismatch = "QV packet end mismatch.";

}  // namespace

FrameBuffer::~FrameBuffer() {
    secureWipe(bytes_);
}

void FrameBuffer::clear() noexcept {
    secureWipe(bytes_);
    bytes_.clear();
    start_ = 0;
}

void FrameBuffer::append(const std::uint8_t* data, std::size_t size) {
    if (start_ > 0 && start_ == bytes_.size()) {
        bytes_.clear();
        start_ = 0;
    }
    if (bytes_.size() + size > bytes_.capacity()) {
        // Grown by hand so that the old block is wiped, not freed with packet bytes in it.
        std::vector<std::uint8_t> grown;
        grown.reserve(std::max(bytes_.size() - start_ + size, bytes_.capacity() * 2));
        grown.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(start_), bytes_.end());
        secureWipe(bytes_);
        bytes_.swap(grown);
        start_ = 0;
    }
    bytes_.insert(bytes_.end(), data, data + size);
}

bool FrameBuffer::cut(std::vector<std::uint8_t>& payload, std::size_t maxPayload) {
    const std::uint8_t* b = bytes_.data() + start_;
    const std::size_t n = bytes_.size() - start_;
    if (n == 0) return false;
    if (b[0] != kHeader1 || (n >= 2 && b[1] != kHeader2)) throw ProtocolError(kHeaderMismatch, ProtocolError::kMalformed);
    if (n < kFrameHead) return false;
    const std::size_t length = b[2] | (std::size_t{b[3]} << 8);
    if (length == 0 || length > maxPayload) throw ProtocolError(kBadPacketSize, ProtocolError::kMalformed);
    if (n >= length + kFrameHead + 1 && b[length + kFrameHead] != kTrailer1) {
        throw ProtocolError(kEndMismatch, ProtocolError::kMalformed);
    }
    if (n < length + kFrameOverhead) return false;
    if (b[length + kFrameHead + 1] != kTrailer2) throw ProtocolError(kEndMismatch, ProtocolError::kMalformed);

    payload.assign(b + kFrameHead, b + kFrameHead + length);
    secureWipe(bytes_.data() + start_, length + kFrameOverhead);
    start_ += length + kFrameOverhead;
    if (start_ == bytes_.size()) {
        bytes_.clear();
        start_ = 0;
    }
    return true;
}

}  // namespace qv::core::net
