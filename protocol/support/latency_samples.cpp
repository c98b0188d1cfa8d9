#include "protocol/support/latency_samples.h"

namespace qv::core::protocol {

void LatencySamples::recordLatency(int ms, double atTime) {
    std::lock_guard lock(mutex_);
    if (ms > kMaxSampleMs) return;
    latest_ = Sample{ms, atTime};
}

std::optional<LatencySamples::Sample> LatencySamples::latest() const {
    std::lock_guard lock(mutex_);
    return latest_;
}

}  // namespace qv::core::protocol
