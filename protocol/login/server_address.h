#pragma once

#include <string_view>

namespace qv::core::protocol {

inline constexpr const char* kInvalidEndpointText =
    "Enter a valid game IP/domain and port. Do not use an SQL connection string or URL.";

// A host name or address as the server list may name it: 1-253 characters,
// starting with an ASCII letter or digit, then only letters, digits, '-', '.'
// and ':'. Anything else (URLs, connection strings, spaces) is refused.
bool isValidServerAddress(std::string_view host);

}  // namespace qv::core::protocol
