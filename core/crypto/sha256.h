#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv::core {

using Sha256Digest = std::array<std::uint8_t, 32>;

// Incremental SHA-256 (FIPS 180-4). One object per computation; after
// `finish` it is back at the initial state, ready for the next message.
class Sha256 {
public:
    void update(const void* data, std::size_t size);
    void transform(const std::uint8_t* data);
    // Writes the 32-byte digest to `out` and returns `out`.
    std::uint8_t* finish(std::uint8_t* out);

    std::uint32_t state[8] = {0x6a09e667u, 0xbb67ae85u, 0x3c6ef372u, 0xa54ff53au,
                              0x510e527fu, 0x9b05688cu, 0x1f83d9abu, 0x5be0cd19u};
    std::uint64_t length = 0;
    std::uint8_t block[64] = {};
    std::uint64_t fill = 0;
};

Sha256Digest sha256(const void* data, std::size_t size);

// SHA-256 as 64 lower-case hexadecimal characters.
std::string sha256Hex(std::string_view data);

}  // namespace qv::core
