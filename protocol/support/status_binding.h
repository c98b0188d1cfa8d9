#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace qv::core {
struct Snapshot;
}

namespace qv::core::protocol {

// Binds the session's status reports to the character in play. Readers
// watch `generation` without the lock to notice a new binding.
class StatusBinding {
public:
    void setActive(bool active);
    void setPaused(bool paused);

    // Takes the character number, the server index (the snapshot's zone) and
    // the session counter of the snapshot while the record is active and not
    // paused, and publishes a new generation.
    void bindStatus(const Snapshot& snapshot);

    struct Bound {
        std::int32_t characterId = 0;
        std::int32_t serverIndex = 0;
        std::uint32_t counter = 0;
    };
    Bound bound() const;
    std::uint64_t generation() const { return generation_.load(std::memory_order_acquire); }

private:
    mutable std::mutex mutex_;
    bool active_ = false;
    bool paused_ = false;
    Bound bound_;
    std::atomic<std::uint64_t> generation_{0};
};

}  // namespace qv::core::protocol
