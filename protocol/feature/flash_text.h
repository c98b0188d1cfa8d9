#pragma once

#include <cstddef>
#include <string>

namespace qv::core::protocol {

class Reader;

// The flash message reader's two texts are each at most this long.
inline constexpr std::size_t kMaxFlashText = 4096;

// Bytes up to a terminating zero byte, converted to UTF-8. More than
// `maximum` bytes before the zero, or no zero before the end, fails with
// "Eksik flash metni".
std::string readFlashText(Reader& reader, std::size_t maximum);

}  // namespace qv::core::protocol
