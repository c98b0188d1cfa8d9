#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Case rules of names and search texts: the simple Unicode mappings of the
// Latin, Latin-1, Latin Extended-A, Greek and basic Cyrillic blocks, with no
// locale rule (so "I" lower-cases to "i", not to the Turkish dotless ı).
namespace qv::core::text {

std::uint32_t upperCodePoint(std::uint32_t c);
std::uint32_t lowerCodePoint(std::uint32_t c);

// The full lower-case form; U+0130 (İ) becomes "i" followed by U+0307.
std::string lowerCase(std::string_view utf8);

}  // namespace qv::core::text

namespace qv::core {

bool sameNameIgnoringCase(std::string_view a, std::string_view b);

// For names held as single-byte (Latin-1) text.
bool sameLatin1NameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace qv::core
