#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace qv::core::protocol {

// RC4 started afresh for every packet (key schedule, then the stream from its
// first byte, nothing discarded), so every packet of the Sarvel dialect uses
// the same keystream prefix. Enciphers and deciphers in place.
void rc4Transform(std::uint8_t* data, std::size_t size, const std::array<std::uint8_t, 8>& key) noexcept;

}  // namespace qv::core::protocol
