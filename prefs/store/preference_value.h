#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace qv::ui {

// A stored setting. The alternative's index is its kind throughout the
// preference code (0 int32, 1 int64, 2 float, 3 bool, 4 string); readers
// check the kind and never convert between kinds.
using PreferenceValue = std::variant<std::int32_t, std::int64_t, float, bool, std::string>;

}  // namespace qv::ui
