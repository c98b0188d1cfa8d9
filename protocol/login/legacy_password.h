#pragma once

#include <string>
#include <string_view>

namespace qv::core::protocol {

// The older password form that Sarvel account servers still check when they
// answer a login with result 3. Trailing blanks are not part of the password;
// every started group of four bytes becomes seven characters.
std::string encodeLegacyPassword(std::string_view password);

}  // namespace qv::core::protocol
