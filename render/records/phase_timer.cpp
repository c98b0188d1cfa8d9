#include "render/records/phase_timer.h"

#include <chrono>

namespace qv::render {

std::array<double, kPhaseSlots> phaseSeconds{};
std::atomic<std::uint64_t> timedPhaseCount{0};
std::atomic<bool> perfLogEnabled{false};
std::atomic<bool> perfPhasesEnabled{false};

namespace {

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

PhaseTimer::PhaseTimer(int slot) : slot_(slot) {
    if (perfLogEnabled.load() && perfPhasesEnabled.load() && slot >= 0 && slot < kPhaseSlots) {
        active_ = true;
        startNs_ = nowNs();
        timedPhaseCount.fetch_add(1);
    }
}

void PhaseTimer::stop() {
    if (!active_) return;
    phaseSeconds[static_cast<std::size_t>(slot_)] += static_cast<double>(nowNs() - startNs_) * 1e-9;
    active_ = false;
}

ElapsedAccumulator::ElapsedAccumulator(double* target, bool active)
    : target_(target), active_(active && target != nullptr), startNs_(nowNs()) {}

ElapsedAccumulator::~ElapsedAccumulator() {
    if (active_) *target_ += static_cast<double>(nowNs() - startNs_) * 1e-9;
}

}  // namespace qv::render
