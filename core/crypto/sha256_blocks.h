#pragma once

// The compression loops behind Sha256, exposed so that tests can run each
// path against the same vectors. Everything else goes through Sha256.

#include <cstddef>
#include <cstdint>

namespace qv::core::detail {

extern const std::uint32_t kSha256RoundConstants[64];

void sha256BlocksPortable(std::uint32_t state[8], const std::uint8_t* data, std::size_t blocks);
// Needs the CPU's SHA extensions; call only when cpuHasShaExtensions().
void sha256BlocksShaNi(std::uint32_t state[8], const std::uint8_t* data, std::size_t blocks);
bool cpuHasShaExtensions();

// The path chosen for this CPU at start-up.
void sha256Blocks(std::uint32_t state[8], const std::uint8_t* data, std::size_t blocks);

}  // namespace qv::core::detail
