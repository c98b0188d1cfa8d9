#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qv::core {

// Per-opcode receive counts as published in Snapshot::packetCounts: every
// opcode with a positive count, ascending, as "HH:count " (the last entry
// keeps its trailing space; readers split on it).
std::string formatPacketCounts(const std::array<std::uint32_t, 256>& counts);

// A sampled session value is republished only while it is fresh; an old or
// unset sample reads as -1.
inline constexpr std::int64_t kTimedValueMaxAgeMs = 10'000;
std::int32_t publishedTimedValue(std::int32_t value, std::int64_t setAtMs, std::int64_t nowMs);

}  // namespace qv::core
