#pragma once

#include <cstddef>
#include <string>

namespace qv::core {

// Lower-case hexadecimal, two characters per byte, high nibble first.
std::string toHex(const void* data, std::size_t length);

}  // namespace qv::core
