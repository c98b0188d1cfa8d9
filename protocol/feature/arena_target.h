#pragma once

#include <cstdint>
#include <vector>

namespace qv::core::protocol {

class Reader;

struct ArenaTarget {
    std::uint8_t kind = 0;   // 0 to 2
    float x = 0.0f;          // ground coordinates, read in tenths
    float z = 0.0f;
};

// Reads one Redod Ozera target after its kind byte and appends it. "Invalid
// Redod Ozera target" for a kind above 2 or a coordinate above 256.0.
void readArenaTarget(Reader& reader, std::uint8_t kind, std::vector<ArenaTarget>& targets);

}  // namespace qv::core::protocol
