#pragma once

#include <string>
#include <string_view>

// The user interface lays out and wraps text in UTF-16 units.
namespace qv::core {

// Lenient: any byte after a lead byte counts as a continuation; a stray or
// cut-off byte becomes U+FFFD.
std::u16string utf8ToUtf16(std::string_view utf8);

// An unpaired surrogate becomes "?".
std::string utf16ToUtf8(std::u16string_view utf16);

}  // namespace qv::core
