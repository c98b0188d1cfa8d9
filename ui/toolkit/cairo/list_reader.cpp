#include "ui/toolkit/cairo/list_reader.h"

#include <bit>
#include <stdexcept>

namespace qv::render {

void failTruncated() { throw std::runtime_error("Çizim listesi kesik"); }

void ListReader::require(std::size_t count, std::size_t size) const {
    if (size != 0 && count > remaining() / size) failTruncated();
}

std::uint8_t ListReader::byte() {
    require(1, 1);
    return data_[pos_++];
}

std::uint32_t ListReader::u32() {
    require(1, 4);
    const std::uint8_t* p = data_ + pos_;
    pos_ += 4;
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::int32_t ListReader::i32() { return static_cast<std::int32_t>(u32()); }

float ListReader::f32() { return std::bit_cast<float>(u32()); }

std::string ListReader::string() {
    const std::int32_t length = i32();
    if (length < 0) throw std::runtime_error("Çizim listesi: dize");
    require(static_cast<std::size_t>(length), 1);
    std::string out(reinterpret_cast<const char*>(data_ + pos_), static_cast<std::size_t>(length));
    pos_ += static_cast<std::size_t>(length);
    return out;
}

}  // namespace qv::render
