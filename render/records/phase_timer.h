#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace qv::render {

// Seconds spent in each phase of the current frame, written by the frame
// thread and read by the performance log.
inline constexpr int kPhaseSlots = 32;
extern std::array<double, kPhaseSlots> phaseSeconds;
extern std::atomic<std::uint64_t> timedPhaseCount;
// The two performance switches; a phase is timed only when both are on.
extern std::atomic<bool> perfLogEnabled;
extern std::atomic<bool> perfPhasesEnabled;

class PhaseTimer {
public:
    explicit PhaseTimer(int slot);
    // Adds the seconds since the start to the slot once; an inactive timer adds nothing.
    void stop();

private:
    std::int32_t slot_;
    std::int64_t startNs_ = 0;
    bool active_ = false;
};

// Adds the seconds of its scope to a total when it ends.
class ElapsedAccumulator {
public:
    explicit ElapsedAccumulator(double* target, bool active = true);
    ~ElapsedAccumulator();
    ElapsedAccumulator(const ElapsedAccumulator&) = delete;
    ElapsedAccumulator& operator=(const ElapsedAccumulator&) = delete;

private:
    double* target_;
    bool active_;
    std::int64_t startNs_;
};

}  // namespace qv::render
