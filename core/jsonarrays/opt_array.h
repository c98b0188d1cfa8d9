#pragma once

#include <string_view>

namespace qv::core::json {

class Value;

// The member with that key when it exists and is an array, else null.
const Value* optArray(const Value& object, std::string_view key);

}  // namespace qv::core::json
