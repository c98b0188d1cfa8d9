#pragma once

#include <atomic>
#include <functional>
#include <memory>

// The cancellation predicate of a preparation run: true once the run's flag
// is raised. The flag is shared, so the predicate stays valid after the run's
// record is gone; it is read with acquire order because the raising thread
// and the loading threads are different threads.
inline std::function<bool()> cancelledWhen(std::shared_ptr<const std::atomic<bool>> flag) {
    return [flag = std::move(flag)] { return flag->load(std::memory_order_acquire); };
}
