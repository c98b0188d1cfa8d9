#include "protocol/wire/reader.h"

#include <cstdio>
#include <cstring>

#include "core/errors/protocol_error.h"

namespace qv::core::protocol {
namespace {

constexpr const char* kTruncated = "Eksik protokol paketi.";
constexpr const char* kBadShortText = "Invalid short text length.";
constexpr const char* kBadText = "Invalid text length; the protocol may not match.";
constexpr const char* kTrailingBytes = "0x%02X paketinde %d ek byte var; bu alanlar henüz çözümlenmedi.";
constexpr std::size_t kTrailingMessageCapacity = 160;

}  // namespace

Reader::Reader(std::vector<std::uint8_t>&& bytes) noexcept : bytes_(std::move(bytes)) {
    bytes.clear();
}

std::vector<std::uint8_t> Reader::release() noexcept {
    position_ = 0;
    return std::move(bytes_);
}

std::uint8_t Reader::u8() {
    if (position_ >= bytes_.size()) throw ProtocolError(kTruncated, ProtocolError::kMalformed);
    return bytes_[position_++];
}

std::uint16_t Reader::u16() {
    const std::uint16_t low = u8();
    return static_cast<std::uint16_t>(low | (u8() << 8));
}

std::uint32_t Reader::u32() {
    std::uint32_t value = 0;
    for (int shift = 0; shift < 32; shift += 8) value |= static_cast<std::uint32_t>(u8()) << shift;
    return value;
}

std::uint64_t Reader::u64() {
    std::uint64_t value = 0;
    for (int shift = 0; shift < 64; shift += 8) value |= static_cast<std::uint64_t>(u8()) << shift;
    return value;
}

std::string Reader::shortText(std::size_t maxLength) {
    return lengthPrefixed(u8(), maxLength, kBadShortText);
}

std::string Reader::text(std::size_t maxLength) {
    return lengthPrefixed(u16(), maxLength, kBadText);
}

std::string Reader::lengthPrefixed(std::size_t length, std::size_t maxLength, const char* failure) {
    if (length > maxLength || length > remaining()) throw ProtocolError(failure, ProtocolError::kMalformed);
    std::string value(reinterpret_cast<const char*>(bytes_.data() + position_), length);
    position_ += length;
    return value;
}

void Reader::skip(std::uint64_t count) {
    if (count > remaining()) throw ProtocolError(kTruncated, ProtocolError::kMalformed);
    position_ += count;
}

void Reader::setPosition(std::uint64_t position) {
    if (position > bytes_.size()) throw ProtocolError(kTruncated, ProtocolError::kMalformed);
    position_ = position;
}

std::optional<std::uint8_t> Reader::peek(std::uint64_t ahead) const noexcept {
    if (ahead >= remaining()) return std::nullopt;
    return bytes_[position_ + ahead];
}

bool Reader::nextIs(std::uint8_t value, std::uint64_t ahead) const noexcept {
    const std::optional<std::uint8_t> next = peek(ahead);
    return next && *next == value;
}

bool Reader::nextMatches(std::uint64_t ahead, std::string_view expected) const noexcept {
    if (ahead > remaining() || expected.size() > remaining() - ahead) return false;
    const std::uint8_t* at = bytes_.data() + position_ + ahead;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (at[i] != static_cast<std::uint8_t>(expected[i])) return false;
    }
    return true;
}

std::optional<std::uint64_t> Reader::distanceTo(std::uint8_t value) const noexcept {
    for (std::uint64_t at = position_; at < bytes_.size(); ++at) {
        if (bytes_[at] == value) return at - position_;
    }
    return std::nullopt;
}

std::string Reader::raw(std::uint64_t count) {
    if (count > remaining()) throw ProtocolError(kTruncated, ProtocolError::kMalformed);
    std::string value(static_cast<std::size_t>(count), '\0');
    read(reinterpret_cast<std::uint8_t*>(value.data()), count);
    return value;
}

void Reader::read(std::uint8_t* destination, std::uint64_t count) {
    if (count > remaining()) throw ProtocolError(kTruncated, ProtocolError::kMalformed);
    if (count > 0) std::memcpy(destination, bytes_.data() + position_, static_cast<std::size_t>(count));
    position_ += count;
}

void Reader::expectEnd() const {
    const std::uint64_t unread = remaining();
    if (unread == 0) return;
    char message[kTrailingMessageCapacity];
    std::snprintf(message, sizeof message, kTrailingBytes, bytes_.empty() ? 0u : unsigned{bytes_[0]},
                  static_cast<int>(unread));
    throw ProtocolError(message, ProtocolError::kMalformed);
}

}  // namespace qv::core::protocol
