#include "core/image/jpeg_entropy.h"

namespace qv::core::image_detail {
namespace {

constexpr uint8_t kMarkerPrefix = 0xFF;
constexpr uint8_t kStuffedZero = 0x00;
constexpr uint8_t kFirstRestart = 0xD0;
constexpr uint8_t kLastRestart = 0xD7;

}  // namespace

bool HuffmanTable::build(const uint8_t* counts, const uint8_t* symbols, size_t symbolCount) {
    uint32_t code = 0;
    uint16_t offset = 0;
    for (int length = 1; length <= kMaxCodeLength; ++length) {
        const uint16_t count = counts[length - 1];
        count_[length] = count;
        firstCode_[length] = code;
        offset_[length] = offset;
        code += count;
        offset = static_cast<uint16_t>(offset + count);
        if (code > (1u << length)) return false;
        code <<= 1;
    }
    if (offset != symbolCount || offset > symbols_.size()) return false;
    for (size_t i = 0; i < symbolCount; ++i) symbols_[i] = symbols[i];
    defined_ = true;
    return true;
}

int HuffmanTable::lookup(uint32_t peek, int& length) const {
    for (length = 1; length <= kMaxCodeLength; ++length) {
        const uint32_t code = peek >> (kMaxCodeLength - length);
        // Codes shorter than this length would have matched already, so the
        // canonical code is at or above firstCode_ here.
        if (code - firstCode_[length] < count_[length]) return symbols_[offset_[length] + code - firstCode_[length]];
    }
    return -1;
}

void BitReader::fill() {
    while (count_ <= 24) {
        uint32_t byte = 0;
        if (!atMarker_ && pos_ < size_) {
            byte = data_[pos_];
            if (byte == kMarkerPrefix) {
                if (pos_ + 1 < size_ && data_[pos_ + 1] == kStuffedZero) {
                    pos_ += 2;
                } else {
                    atMarker_ = true;
                    byte = 0;
                    padding_ += 8;
                }
            } else {
                ++pos_;
            }
        } else {
            padding_ += 8;
        }
        buffer_ |= byte << (24 - count_);
        count_ += 8;
    }
}

void BitReader::consume(int count) {
    buffer_ <<= count;
    count_ -= count;
    if (count_ < padding_) throw JpegDataError();
}

uint32_t BitReader::bits(int count) {
    if (count == 0) return 0;
    fill();
    const uint32_t value = buffer_ >> (32 - count);
    consume(count);
    return value;
}

int BitReader::extend(int count) {
    if (count == 0) return 0;
    const auto value = static_cast<int>(bits(count));
    return value < (1 << (count - 1)) ? value - (1 << count) + 1 : value;
}

int BitReader::decode(const HuffmanTable& table) {
    fill();
    int length = 0;
    const int symbol = table.lookup(buffer_ >> 16, length);
    if (symbol < 0) throw JpegDataError();
    consume(length);
    return symbol;
}

void BitReader::skipToMarker() {
    buffer_ = 0;
    count_ = 0;
    padding_ = 0;
    atMarker_ = false;
    while (pos_ < size_) {
        if (data_[pos_] == kMarkerPrefix && pos_ + 1 < size_ && data_[pos_ + 1] != kStuffedZero &&
            data_[pos_ + 1] != kMarkerPrefix) {
            return;
        }
        ++pos_;
    }
}

void BitReader::restart() {
    skipToMarker();
    if (pos_ + 1 >= size_ || data_[pos_ + 1] < kFirstRestart || data_[pos_ + 1] > kLastRestart) throw JpegDataError();
    pos_ += 2;
}

size_t BitReader::finish() {
    skipToMarker();
    return pos_;
}

}  // namespace qv::core::image_detail
