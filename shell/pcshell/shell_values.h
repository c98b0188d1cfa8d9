#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Small values the shell computes for its callers: the SHA-1 digest behind
// the device identity, the clamp of pointer offsets handed to the engine and
// the redraw counts of the performance log.
namespace pcshell {

// FIPS 180-4 SHA-1 of the bytes, its 20 bytes in the standard order.
std::array<std::uint8_t, 20> sha1(const std::vector<std::uint8_t>& bytes);

// Each value clamped to -32768 ... 32768; a value that is not finite is 0.
std::pair<float, float> clampOffset(float x, float y);

// Redraws per surface class name while performance logging is on; the
// performance report prints and clears them. Made on first use, UI thread only.
std::map<std::string, std::int64_t>& redrawCounts();

}  // namespace pcshell
