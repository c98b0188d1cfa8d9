#include "protocol/support/tracked_objects.h"

namespace qv::core::protocol {

void TrackedObjects::track(std::uint32_t id, std::uint32_t flags) {
    std::lock_guard lock(mutex_);
    flags_[id] = flags;
}

void TrackedObjects::forget(std::uint32_t id) {
    std::lock_guard lock(mutex_);
    flags_.erase(id);
}

std::uint32_t TrackedObjects::trackedFlags(std::uint32_t id) const {
    std::lock_guard lock(mutex_);
    const auto found = flags_.find(id);
    return found == flags_.end() ? 0 : found->second;
}

}  // namespace qv::core::protocol
