#pragma once

#include <cstdint>

namespace qv::bench {

// The process's resident memory now and its peak since the last reset, in
// bytes (Linux: VmRSS and VmHWM of /proc/self/status; 0 when unknown).
std::uint64_t residentBytes();
std::uint64_t peakResidentBytes();

// Gives freed heap memory back and starts the peak again from the current
// resident size, so that a measurement sees only what it allocates itself.
void resetPeakResident();

}  // namespace qv::bench
