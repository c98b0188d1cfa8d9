#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "protocol/cipher/cipher_settings.h"

namespace qv::core::protocol {

// The keyed stream transform of the OpenQV dialect. The same call enciphers
// and deciphers; the length term depends only on the block's length, so both
// sides derive it from the enciphered size.
void applyPacketKeystream(std::uint8_t* block, std::size_t size, std::uint64_t sessionKey,
                          const CipherSettings& settings) noexcept;

// Client block: sequence (u32) + payload + check (u32, CRC register over the
// two), then the keystream. The plain block is wiped.
std::vector<std::uint8_t> sealClientPacket(const std::vector<std::uint8_t>& payload, std::uint64_t sessionKey,
                                           std::uint32_t sequence, const CipherSettings& settings);

// Undoes the keystream on a server block (marker, 2 unchecked bytes, a zero
// byte, then the payload) and returns the payload. A bad head throws
// ProtocolError "Game server encryption format mismatch." (code 0). Every
// deciphered intermediate buffer is wiped.
std::vector<std::uint8_t> openServerPacket(std::vector<std::uint8_t>&& block, std::uint64_t sessionKey,
                                           const CipherSettings& settings);

inline constexpr std::size_t kClientSealOverhead = 8;   // sequence + check
inline constexpr std::size_t kServerBlockHead = 5;      // marker, unchecked, zero

}  // namespace qv::core::protocol
