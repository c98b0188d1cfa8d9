#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qv::render {

// The bounded reader of a draw list: every value is checked against the bytes
// that remain, and running out fails with "Çizim listesi kesik" (a
// std::runtime_error). Little-endian throughout.
class ListReader {
public:
    ListReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool atEnd() const { return pos_ >= size_; }
    std::size_t position() const { return pos_; }
    std::size_t remaining() const { return size_ - pos_; }

    std::uint8_t byte();
    std::int32_t i32();
    std::uint32_t u32();
    float f32();
    // An int32 length and that many bytes; a negative length fails with
    // "Çizim listesi: dize".
    std::string string();
    // Fails unless `count` values of `size` bytes each still fit.
    void require(std::size_t count, std::size_t size) const;

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

[[noreturn]] void failTruncated();

}  // namespace qv::render
