#pragma once

#include <mutex>
#include <optional>

namespace qv::core::protocol {

// The round-trip time last measured for the connection.
class LatencySamples {
public:
    static constexpr int kMaxSampleMs = 5000;

    struct Sample {
        int ms = 0;
        double atTime = 0.0;
    };

    // Samples above kMaxSampleMs are stalls, not latency, and are ignored.
    void recordLatency(int ms, double atTime);
    std::optional<Sample> latest() const;

private:
    mutable std::mutex mutex_;
    std::optional<Sample> latest_;
};

}  // namespace qv::core::protocol
