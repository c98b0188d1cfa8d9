#pragma once

#include <cstdint>
#include <string>

namespace qv::core {

// What the player reads when the server refuses a clan symbol registration.
std::string clanSymbolResultText(std::int32_t code);

}  // namespace qv::core
