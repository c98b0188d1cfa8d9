#pragma once

#include <string>
#include <string_view>

#include "core/json/value.h"

namespace qv::core::json {

// Compact JSON text of a value: no whitespace, members in their stored order.
std::string write(const Value& value);

// `text` as a JSON string literal. UTF-8 passes through byte for byte; only
// control bytes, the double quote, the slash and the backslash are escaped.
std::string quote(std::string_view text);

}  // namespace qv::core::json
