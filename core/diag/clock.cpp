#include "core/diag/clock.h"

#include <chrono>
#include <ctime>

namespace pc {

double nowMs() {
    // CLOCK_MONOTONIC stands in for the performance counter: a nanosecond
    // count, so no frequency needs to be read.
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

}  // namespace pc

namespace qv::core {

std::int64_t steadyMillis() {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<std::int64_t>(ns.count() / 1000000);
}

}  // namespace qv::core
