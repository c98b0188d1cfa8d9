#pragma once

#include <cstdint>

namespace pc {

// Milliseconds since an arbitrary origin from the monotonic high-resolution clock.
double nowMs();

}  // namespace pc

namespace qv::core {

// Milliseconds of the steady clock (nanoseconds / 1,000,000, truncated).
std::int64_t steadyMillis();

}  // namespace qv::core
