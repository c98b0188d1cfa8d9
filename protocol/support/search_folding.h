#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qv::core::protocol {

// The form in which lists compare what the player types with names: blanks
// trimmed and capitals of the Latin, Greek and basic Cyrillic letters made
// small. No locale rule applies, so "I" and "İ" both fold to "i" while "ı"
// stays as it is.
std::string foldForSearch(std::string_view text);

std::uint32_t foldCodePoint(std::uint32_t c);

}  // namespace qv::core::protocol
