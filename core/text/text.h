#pragma once

#include <string>
#include <string_view>

namespace qv::core {
namespace text {

// Copy without leading and trailing bytes <= 0x20 (space and every control
// byte). Bytes >= 0x80 are never trimmed, so UTF-8 text stays whole.
std::string trim(std::string_view text);

}  // namespace text

bool isBlank(std::string_view text);

// Every occurrence of `from` replaced by `to`, left to right; the scan goes on
// after the inserted text, so it is never searched again. An empty `from`
// leaves the text as it is.
std::string replaceAll(std::string text, std::string_view from, std::string_view to);

}  // namespace qv::core
