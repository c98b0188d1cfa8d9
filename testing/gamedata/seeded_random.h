#pragma once

#include <cstdint>
#include <string>

namespace qv::testing {

// The game's own seeded generator (x <- x * 1664525 + 1013904223 modulo 2^32,
// a draw being the upper 24 bits scaled to [0, 1)). Everything the data
// generator invents comes from one of these, so a seed gives the same bytes
// on every run and every machine.
class SeededRandom {
public:
    explicit SeededRandom(std::uint32_t seed) : state_(seed) {}

    std::uint32_t next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_;
    }
    // In [0, 1), 24 bits of resolution.
    float draw() { return float(next() >> 8) * (1.0f / 16777216.0f); }
    // In [low, high).
    float between(float low, float high) { return low + (high - low) * draw(); }
    // In [0, bound) for bound > 0.
    std::uint32_t below(std::uint32_t bound) { return std::uint32_t((std::uint64_t(next() >> 8) * bound) >> 24); }
    std::uint8_t byte() { return std::uint8_t(next() >> 24); }
    std::string bytes(std::size_t count) {
        std::string out(count, '\0');
        for (char& c : out) c = char(byte());
        return out;
    }

private:
    std::uint32_t state_;
};

}  // namespace qv::testing
