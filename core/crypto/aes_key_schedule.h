#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace qv::core {

constexpr std::size_t kAes256KeySize = 32;
constexpr std::size_t kAes256Rounds = 14;
constexpr std::size_t kAes256ScheduleSize = 16 * (kAes256Rounds + 1);  // 60 words, 240 bytes

// The AES forward S-box (FIPS 197), shared with the cipher rounds.
extern const std::array<std::uint8_t, 256> kAesSbox;

// AES-256 key expansion (FIPS 197, Nk = 8): fills the 240-byte schedule, each
// word as its four bytes in FIPS order, and returns `schedule`.
std::uint8_t* expandAesKey256(std::uint8_t* schedule, const std::uint8_t* key);

}  // namespace qv::core
