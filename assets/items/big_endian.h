#pragma once

#include <bit>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <string_view>

namespace qv::core {

// The binary game tables under live/ are big-endian and are read in place.
// Callers check the table's size once at load time; these only decode.
inline std::uint32_t bigEndianU32(std::string_view bytes, std::size_t offset) {
    std::uint32_t value;
    std::memcpy(&value, bytes.data() + offset, 4);
    if constexpr (std::endian::native == std::endian::little) value = __builtin_bswap32(value);
    return value;
}

inline std::uint16_t bigEndianU16(std::string_view bytes, std::size_t offset) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + offset);
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

inline std::uint8_t byteAt(std::string_view bytes, std::size_t offset) {
    return static_cast<std::uint8_t>(bytes[offset]);
}

// Index of the record whose leading big-endian u32 key equals `key` among the
// records [first, end) of `recordSize` bytes each, counted from `start` and
// sorted by key; -1 when there is none.
inline std::int64_t findBigEndianRecord(std::string_view bytes, std::size_t start, std::size_t recordSize,
                                        std::int64_t first, std::int64_t end, std::uint64_t key) {
    std::int64_t low = first;
    std::int64_t high = end - 1;
    while (low <= high) {
        const std::int64_t middle = low + (high - low) / 2;
        const std::uint32_t found = bigEndianU32(bytes, start + static_cast<std::size_t>(middle) * recordSize);
        if (found == key) return middle;
        if (found < key) {
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return -1;
}

// The same over all `count` records.
inline std::int64_t findBigEndianRecord(std::string_view bytes, std::size_t start, std::size_t recordSize,
                                        std::int64_t count, std::uint64_t key) {
    return findBigEndianRecord(bytes, start, recordSize, 0, count, key);
}

}  // namespace qv::core
