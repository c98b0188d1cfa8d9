#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace m3 {

// The files a zone's world was loaded from, as the static shadow cache sees
// them: normalised asset path -> SHA-256 of the file's bytes, in byte-wise
// key order. A ".shadow2" cache is trusted only when it was baked from a
// graph with the same digest.
struct ShadowSourceGraph {
    std::map<std::string, std::array<std::uint8_t, 32>> sources;

    // SHA-256 over the tag line "LumoraShadowSourceGraph-v1\n" and, per entry
    // in key order, the key's bytes, one zero byte and the entry's digest. The
    // order of the loads that filled the graph does not matter.
    std::array<std::uint8_t, 32> digest() const;
};

}  // namespace m3
