#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace qv::core {

// RC4 started afresh on every call (key schedule, then the stream from its
// first byte, nothing discarded), enciphering and deciphering in place. The
// key may have any length from 1 to 256 bytes. RC4 is broken as a cipher:
// callers use it only where a peer or a file format demands it.
void rc4Transform(std::uint8_t* data, std::size_t size, const std::uint8_t* key, std::size_t keySize) noexcept;

template <std::size_t N>
void rc4Transform(std::uint8_t* data, std::size_t size, const std::array<std::uint8_t, N>& key) noexcept {
    static_assert(N >= 1 && N <= 256);
    rc4Transform(data, size, key.data(), N);
}

}  // namespace qv::core
