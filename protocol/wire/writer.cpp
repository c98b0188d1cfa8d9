#include "protocol/wire/writer.h"

#include <algorithm>
#include <limits>
#include <string>

#include "core/encoding/code_page.h"
#include "core/errors/protocol_error.h"
#include "core/secure/wipe.h"
#include "core/secure/wipe_guard.h"

namespace qv::core::protocol {
namespace {

constexpr std::size_t kInitialCapacity = 64;
constexpr const char* kTextTooLong = "The text is too long for its length field.";

}  // namespace

Writer::~Writer() {
    secureWipe(bytes_);
}

Writer& Writer::operator=(Writer&& other) noexcept {
    if (this != &other) {
        secureWipe(bytes_);
        bytes_ = std::move(other.bytes_);
    }
    return *this;
}

void Writer::reserveFor(std::size_t extra) {
    const std::size_t needed = bytes_.size() + extra;
    if (needed <= bytes_.capacity()) return;
    // Grow by hand: a reallocation inside the vector would free the old
    // block with the packet's bytes still in it.
    std::vector<std::uint8_t> grown;
    grown.reserve(std::max({needed, bytes_.capacity() * 2, kInitialCapacity}));
    grown.assign(bytes_.begin(), bytes_.end());
    secureWipe(bytes_);
    bytes_.swap(grown);
}

Writer& Writer::u8(std::uint8_t value) {
    reserveFor(1);
    bytes_.push_back(value);
    return *this;
}

Writer& Writer::u16(std::uint16_t value) {
    reserveFor(2);
    bytes_.push_back(static_cast<std::uint8_t>(value));
    bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
    return *this;
}

Writer& Writer::u32(std::uint32_t value) {
    reserveFor(4);
    for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
    return *this;
}

Writer& Writer::u64(std::uint64_t value) {
    reserveFor(8);
    for (int shift = 0; shift < 64; shift += 8) bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
    return *this;
}

Writer& Writer::bytes(std::string_view raw) {
    reserveFor(raw.size());
    bytes_.insert(bytes_.end(), raw.begin(), raw.end());
    return *this;
}

Writer& Writer::writeString8(std::string_view raw) {
    if (raw.size() > std::numeric_limits<std::uint8_t>::max()) throw ProtocolError(kTextTooLong, ProtocolError::kMalformed);
    reserveFor(1 + raw.size());
    u8(static_cast<std::uint8_t>(raw.size()));
    return bytes(raw);
}

Writer& Writer::writeString16(std::string_view raw) {
    if (raw.size() > std::numeric_limits<std::uint16_t>::max()) throw ProtocolError(kTextTooLong, ProtocolError::kMalformed);
    reserveFor(2 + raw.size());
    u16(static_cast<std::uint16_t>(raw.size()));
    return bytes(raw);
}

Writer& Writer::text(std::string_view utf8) {
    std::string legacy = utf8ToLegacyText(utf8);
    const WipeGuard wipe(legacy);
    return writeString16(legacy);
}

std::vector<std::uint8_t> Writer::take() noexcept {
    std::vector<std::uint8_t> out;
    out.swap(bytes_);
    return out;
}

}  // namespace qv::core::protocol
