#pragma once

#include <cstdint>

namespace qv::core {

class BoundedReader;

// A little-endian 32-bit element count, accepted when 0 <= count <= max.
// Otherwise std::runtime_error "<name>: invalid count at <offset>: <count>
// (max <max>)", with the four bytes consumed; a short stream is reported by
// the reader itself.
std::int32_t readCount(BoundedReader& reader, std::int32_t max);

}  // namespace qv::core
