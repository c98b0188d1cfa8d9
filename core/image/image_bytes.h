#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace qv::core::image_detail {

// Bounded view over one image file. Decoders ask `has` before they read a
// field and fail with their own text; a read that was not checked first still
// cannot pass the end, it throws instead.
class ImageBytes {
public:
    explicit ImageBytes(std::string_view data) : data_(data) {}

    size_t size() const { return data_.size(); }
    // True when `count` bytes start at `pos` inside the data (no overflow).
    bool has(size_t pos, size_t count) const { return pos <= data_.size() && count <= data_.size() - pos; }
    size_t remaining(size_t pos) const { return pos <= data_.size() ? data_.size() - pos : 0; }
    const uint8_t* at(size_t pos, size_t count) const {
        require(pos, count);
        return reinterpret_cast<const uint8_t*>(data_.data()) + pos;
    }

    uint8_t u8(size_t pos) const { return *at(pos, 1); }
    uint16_t u16le(size_t pos) const {
        const uint8_t* p = at(pos, 2);
        return static_cast<uint16_t>(p[0] | p[1] << 8);
    }
    uint32_t u32le(size_t pos) const {
        const uint8_t* p = at(pos, 4);
        return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
    }
    uint16_t u16be(size_t pos) const {
        const uint8_t* p = at(pos, 2);
        return static_cast<uint16_t>(p[0] << 8 | p[1]);
    }
    uint32_t u32be(size_t pos) const {
        const uint8_t* p = at(pos, 4);
        return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
    }

private:
    void require(size_t pos, size_t count) const {
        if (!has(pos, count)) throw std::runtime_error("Image data is incomplete");
    }

    std::string_view data_;
};

}  // namespace qv::core::image_detail
