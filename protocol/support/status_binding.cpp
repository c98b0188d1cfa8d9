#include "protocol/support/status_binding.h"

#include "core/snapshot/snapshot.h"

namespace qv::core::protocol {

void StatusBinding::setActive(bool active) {
    std::lock_guard lock(mutex_);
    active_ = active;
}

void StatusBinding::setPaused(bool paused) {
    std::lock_guard lock(mutex_);
    paused_ = paused;
}

void StatusBinding::bindStatus(const Snapshot& snapshot) {
    std::lock_guard lock(mutex_);
    if (!active_ || paused_) return;
    bound_ = Bound{snapshot.id, snapshot.zone, snapshot.sessionCounter};
    generation_.store(generation_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

StatusBinding::Bound StatusBinding::bound() const {
    std::lock_guard lock(mutex_);
    return bound_;
}

}  // namespace qv::core::protocol
