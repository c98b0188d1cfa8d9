#pragma once

#include <functional>

namespace qv::core {

// The clock a state reads its time from, in seconds; states that must be
// tested with a fixed time take another callable.
using StateClock = std::function<double()>;

// The steady clock's current value in seconds.
double steadySeconds();

}  // namespace qv::core
