#include "protocol/cipher/packet_cipher.h"

#include <cstring>

#include "core/errors/protocol_error.h"
#include "core/secure/wipe.h"
#include "core/secure/wipe_guard.h"
#include "protocol/cipher/crc_register.h"

namespace qv::core::protocol {
namespace {

constexpr std::uint32_t kCheckStart = 0xFFFFFFFFu;
constexpr std::size_t kServerZeroByte = 4;
constexpr const char* kFormatMismatch = "Game server encryption format mismatch.";

void putU32(std::uint8_t* out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

void applyPacketKeystream(std::uint8_t* block, std::size_t size, std::uint64_t sessionKey,
                          const CipherSettings& settings) noexcept {
    const std::uint64_t key = sessionKey ^ settings.keyMask;
    const auto lengthTerm = static_cast<std::uint8_t>((size % 256) * settings.lengthFactor);
    std::uint8_t keyBytes[8];
    for (int i = 0; i < 8; ++i) keyBytes[i] = static_cast<std::uint8_t>(key >> (8 * i)) ^ lengthTerm;
    std::uint32_t state = settings.streamSeed;
    for (std::size_t i = 0; i < size; ++i) {
        block[i] ^= keyBytes[i & 7] ^ static_cast<std::uint8_t>(state >> 8);
        state *= settings.streamMultiplier;
    }
    secureWipe(keyBytes, sizeof keyBytes);
}

std::vector<std::uint8_t> sealClientPacket(const std::vector<std::uint8_t>& payload, std::uint64_t sessionKey,
                                           std::uint32_t sequence, const CipherSettings& settings) {
    std::vector<std::uint8_t> block(payload.size() + kClientSealOverhead);
    putU32(block.data(), sequence);
    if (!payload.empty()) std::memcpy(block.data() + 4, payload.data(), payload.size());
    putU32(block.data() + 4 + payload.size(), crcRegister(kCheckStart, block.data(), 4 + payload.size()));
    // Enciphered in place: the plain block exists only inside this buffer,
    // which leaves here holding cipher text.
    applyPacketKeystream(block.data(), block.size(), sessionKey, settings);
    return block;
}

std::vector<std::uint8_t> openServerPacket(std::vector<std::uint8_t>&& block, std::uint64_t sessionKey,
                                           const CipherSettings& settings) {
    std::vector<std::uint8_t> plain = std::move(block);
    const WipeGuard wipePlain(plain);
    applyPacketKeystream(plain.data(), plain.size(), sessionKey, settings);
    if (plain.size() < kServerBlockHead + 1 || plain[0] != settings.serverMarker[0] ||
        plain[1] != settings.serverMarker[1] || plain[kServerZeroByte] != 0) {
        throw ProtocolError(kFormatMismatch, ProtocolError::kMalformed);
    }
    return std::vector<std::uint8_t>(plain.begin() + kServerBlockHead, plain.end());
}

}  // namespace qv::core::protocol
