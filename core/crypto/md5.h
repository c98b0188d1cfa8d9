#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv::core {

using Md5Digest = std::array<std::uint8_t, 16>;

// MD5 (RFC 1321).
Md5Digest md5(const void* data, std::size_t size);

// MD5 of the text's bytes as 32 lower-case hexadecimal characters.
std::string md5Hex(std::string_view text);

}  // namespace qv::core
