#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace qv::core::image_detail {

// Thrown inside the JPEG decoder when the entropy-coded data is damaged or
// ends early; the decoder turns it into its own failure text.
struct JpegDataError : std::runtime_error {
    JpegDataError() : std::runtime_error("JPEG entropy data is damaged") {}
};

// One canonical Huffman table as a DHT segment defines it.
class HuffmanTable {
public:
    static constexpr int kMaxCodeLength = 16;

    // Builds the table from the 16 code counts and the symbols; false when the
    // counts overflow the code space of their length.
    bool build(const uint8_t* counts, const uint8_t* symbols, size_t symbolCount);
    bool defined() const { return defined_; }

    // Looks up the code at the top of `peek` (16 bits, first bit highest);
    // returns the symbol and sets `length`, or -1 when no code matches.
    int lookup(uint32_t peek, int& length) const;

private:
    bool defined_ = false;
    std::array<uint16_t, kMaxCodeLength + 1> count_{};
    std::array<uint32_t, kMaxCodeLength + 1> firstCode_{};
    std::array<uint16_t, kMaxCodeLength + 1> offset_{};
    std::array<uint8_t, 256> symbols_{};
};

// Reads the bits of one scan's entropy-coded segment. Stuffed zero bytes are
// removed; at a marker or at the end of the data it feeds zero bits, and
// consuming any of those throws JpegDataError: the data ended early.
class BitReader {
public:
    BitReader(const uint8_t* data, size_t size, size_t pos) : data_(data), size_(size), pos_(pos) {}

    uint32_t bits(int count);  // count 0..16
    int extend(int count);     // a magnitude of `count` bits, sign-extended as JPEG codes it
    int decode(const HuffmanTable& table);
    // Drops the buffered bits and moves to the next marker; consumes it when it
    // is a restart marker and throws JpegDataError otherwise.
    void restart();
    // Drops the buffered bits and returns the position of the next marker.
    size_t finish();

private:
    void fill();
    void consume(int count);
    void skipToMarker();

    const uint8_t* data_;
    size_t size_;
    size_t pos_;
    uint32_t buffer_ = 0;  // bits from the top down
    int count_ = 0;
    int padding_ = 0;      // trailing zero bits that were not in the data
    bool atMarker_ = false;
};

}  // namespace qv::core::image_detail
