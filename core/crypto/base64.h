#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace qv::core {

// Standard-alphabet base64 (RFC 4648). Whitespace is skipped, the first "="
// ends the text, and trailing bits that do not complete a byte are dropped.
// Any other byte throws std::invalid_argument "bad base-64".
std::vector<std::uint8_t> base64Decode(std::string_view text);

}  // namespace qv::core
