#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qv::core {

// Splits a line at TAB into at most `maximum` fields: the last field takes the
// rest of the line, TABs included. Below 2 the whole line is one field.
std::vector<std::string> splitFieldsAtMost(std::string_view line, std::size_t maximum);

}  // namespace qv::core
