#pragma once

#include <cstddef>
#include <cstdint>

namespace qv::core {

// FNV-1a with the published offset bases and primes. Not a cryptographic
// hash: it identifies data (a companion made from exactly these source bytes,
// an audited placeholder file), it does not authenticate it.
inline constexpr std::uint32_t kFnv1a32Basis = 0x811c9dc5u;
inline constexpr std::uint64_t kFnv1a64Basis = 0xcbf29ce484222325ull;

constexpr std::uint32_t fnv1a32(const std::uint8_t* data, std::size_t size,
                                std::uint32_t hash = kFnv1a32Basis) noexcept {
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 0x01000193u;
    return hash;
}

constexpr std::uint64_t fnv1a64(const std::uint8_t* data, std::size_t size,
                                std::uint64_t hash = kFnv1a64Basis) noexcept {
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 0x00000100000001b3ull;
    return hash;
}

}  // namespace qv::core
