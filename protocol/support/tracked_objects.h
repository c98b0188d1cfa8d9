#pragma once

#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace qv::core::protocol {

// The objects the server asked the session to track, by their 4-byte id,
// with the flag word it sent for each.
class TrackedObjects {
public:
    void track(std::uint32_t id, std::uint32_t flags);
    void forget(std::uint32_t id);
    // The flag word of the id; 0 when it is not tracked.
    std::uint32_t trackedFlags(std::uint32_t id) const;

private:
    mutable std::mutex mutex_;
    std::unordered_map<std::uint32_t, std::uint32_t> flags_;
};

}  // namespace qv::core::protocol
