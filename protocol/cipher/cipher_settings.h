#pragma once

#include <array>
#include <cstdint>

namespace qv::core::protocol {

// Every constant of the two packet transforms that must match the server the
// client talks to. They live here, and only here, so that a deployment with
// other values changes one place; the defaults are those of the service.
// The RC4 key is shared with the servers and is not a per-user secret, but it
// still never goes into a log line.
struct CipherSettings {
    // Packet cipher: the session key is combined with keyMask by XOR; a
    // multiplicative generator (low 16 bits of seed and multiplier matter)
    // and a length term feed the keystream.
    std::uint64_t keyMask = 0x3C5A96E1D2874B0Full;
    std::uint32_t streamSeed = 0x00009E37u;
    std::uint32_t streamMultiplier = 0x000041A7u;
    std::uint8_t lengthFactor = 0x1D;
    // The first two bytes of every deciphered server block.
    std::array<std::uint8_t, 2> serverMarker{0x51, 0x56};

    // Fixed RC4 key of the Sarvel dialect.
    std::array<std::uint8_t, 8> rc4Key{0x4C, 0x75, 0x6D, 0x51, 0x56, 0x72, 0x63, 0x34};

    // The 11 characters that open the mobile device verification answer's
    // digest input. Shared with the server like the RC4 key and, like it,
    // never logged.
    std::array<char, 11> devicePrefix{'L', 'Q', 'V', '-', 'M', 'o', 'b', 'i', 'l', 'e', '1'};
};

// The values used when a connection is given none.
const CipherSettings& defaultCipherSettings() noexcept;

}  // namespace qv::core::protocol
