#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv::core {

// Well-formed UTF-8 in the strict sense of RFC 3629: no overlong forms, no
// surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text);

}  // namespace qv::core

namespace qv::core::text {

inline constexpr std::uint32_t kReplacementCharacter = 0xFFFD;

// Lenient decoding that never fails: a lead byte takes whatever follows as
// continuation bytes, so overlong forms and surrogates pass unchanged; a stray
// continuation byte or a sequence cut off by the end becomes U+FFFD.
std::vector<std::uint32_t> decodeUtf8(std::string_view text);

// Decoding for text that is edited and shown: like decodeUtf8, and besides
// every surrogate and every value above U+10FFFF becomes U+FFFD. Never fails.
std::u32string toUtf32(std::string_view text);
// Encodes code points; surrogates and values above U+10FFFF become U+FFFD.
std::string fromUtf32(std::u32string_view codePoints);

// Encodes code points as 1 to 4 bytes without validating them.
std::string encodeUtf8(const std::vector<std::uint32_t>& codePoints);
void appendUtf8(std::string& out, std::uint32_t codePoint);

}  // namespace qv::core::text
