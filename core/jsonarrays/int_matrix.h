#pragma once

#include <cstdint>
#include <vector>

namespace qv::core::json {

class Value;

using IntMatrix = std::vector<std::vector<std::int32_t>>;

// An array of arrays of integers, one inner list per element. An element
// that is not an array throws JsonError "matrix row"; an inner entry that is
// not an integer throws "JSONArray[<index>] is not an int.". Integers are
// read as 64-bit and cut to their low 32 bits.
IntMatrix readIntMatrix(const Value& array);

// The same element rule for a flat array of integers.
std::vector<std::int32_t> readIntArray(const Value& array);

}  // namespace qv::core::json
