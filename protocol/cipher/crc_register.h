#pragma once

#include <cstddef>
#include <cstdint>

namespace qv::core::protocol {

// The CRC-32 register (reflected polynomial 0xEDB88320) updated over bytes,
// started at the given value and returned without the usual final inversion:
// both the client packet check and the compressed-packet check store the raw
// register.
std::uint32_t crcRegister(std::uint32_t start, const std::uint8_t* data, std::size_t size) noexcept;

}  // namespace qv::core::protocol
