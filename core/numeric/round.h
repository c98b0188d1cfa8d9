#pragma once

#include <cstdint>

namespace qv::ui {

// Nearest 32-bit integer, halves away from minus infinity (floor(x + 0.5)),
// saturating at the type's limits; NaN gives 0.
std::int32_t roundSaturated(float x);

}  // namespace qv::ui
