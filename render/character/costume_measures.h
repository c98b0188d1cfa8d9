#pragma once

// The measures the dressing of the own character takes of its posed parts:
// how far down a costume or robe reaches, where the feet begin, and whether
// a part is the lower-body part of the slot map. Heights are those of the
// character's current skinning matrices (the dressing poses it at time 0
// first); each listed vertex counts every time the index list names it.

#include <map>
#include <string>
#include <utility>

namespace m3 {
struct Character;
struct Part;
} // namespace m3

namespace qv::render {

// The (lowest, highest) posed height of the part: (+inf, -inf) for an empty
// index list; std::runtime_error "Nonfinite own costume coverage" at the
// first height that is not finite.
std::pair<float, float> costumeCoverage(const ::m3::Character &character,
                                        const ::m3::Part &part);

// The lowest posed height: +inf when empty; "Nonfinite own robe coverage".
float robeCoverage(const ::m3::Character &character, const ::m3::Part &part);

// The highest posed height: -inf when empty; "Nonfinite own foot seam".
float footSeam(const ::m3::Character &character, const ::m3::Part &part);

// True when the slot map names a "lower" part and `partName` is exactly it.
bool isLowerPart(const std::map<std::string, std::string> &slotParts,
                 const std::string &partName);

} // namespace qv::render
