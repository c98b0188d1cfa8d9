#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

namespace qv::core {

// The kill and assist narration queue.
struct KillAssistState {
    struct Event {
        std::int32_t killerId = 0;
        std::int32_t victimId = 0;
        std::int32_t assists = 0;
        std::int32_t streak = 0;
        double time = 0.0;
        std::string killerName;
        std::string victimName;
    };

    std::deque<std::shared_ptr<const Event>> events;
    std::uint64_t revision = 0;
    std::uint64_t dropped = 0;
    std::mutex mutex;
};

}  // namespace qv::core
