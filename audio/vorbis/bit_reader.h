#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace pcshell {

// Reads one Vorbis packet bit by bit: least significant bit of each byte
// first, bytes in order, the first bit of a field in its bit 0. A read that
// does not fit yields 0, moves to the end and sets `overrun`, which then stays
// set: truncated headers and packets read as zeros and are judged afterwards.
class VorbisBitReader {
public:
    VorbisBitReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    // The next n (at most 32) bits without consuming them; bits past the end
    // read as 0.
    std::uint32_t peek(int n) const {
        if (n <= 0) return 0;
        const std::uint64_t byte = bitPos_ >> 3;
        std::uint64_t word = 0;
        if (byte + 8 <= size_) {
            std::memcpy(&word, data_ + byte, 8);
            if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
        } else {
            for (std::uint64_t i = 0; byte + i < size_; ++i) word |= std::uint64_t{data_[byte + i]} << (8 * i);
        }
        word >>= (bitPos_ & 7);
        return static_cast<std::uint32_t>(word & ((std::uint64_t{1} << n) - 1));
    }

    std::uint32_t read(int n) {
        if (n <= 0) return 0;
        if (static_cast<std::uint64_t>(n) > bitsLeft()) {
            overrun_ = true;
            bitPos_ = std::uint64_t{size_} * 8;
            return 0;
        }
        const std::uint32_t value = peek(n);
        bitPos_ += static_cast<std::uint64_t>(n);
        return value;
    }

    std::uint32_t readBit() { return read(1); }

    // Consumes n bits the caller has already peeked and knows are there.
    void skip(int n) { bitPos_ += static_cast<std::uint64_t>(n); }

    std::uint64_t bitsLeft() const { return std::uint64_t{size_} * 8 - bitPos_; }
    bool overrun() const { return overrun_; }
    void setOverrun() {
        overrun_ = true;
        bitPos_ = std::uint64_t{size_} * 8;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::uint64_t bitPos_ = 0;
    bool overrun_ = false;
};

// Number of significant bits of x; 0 for 0.
inline int vorbisIlog(std::uint32_t x) {
    return x == 0 ? 0 : 32 - std::countl_zero(x);
}

}  // namespace pcshell
