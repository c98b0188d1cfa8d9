#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "protocol/feature/send_function.h"
#include "session/events/nexus_arena_world.h"

namespace qv::core {

// The event calendar, event entries, surrender votes, the anti-idle test,
// Deduriror Azazuv progress and the Monster Shard entry.
class EventScheduleState {
public:
    static constexpr double kNever = -1e30;

    struct Entry {
        std::int32_t eventId = 0;
        std::int32_t kind = 0;
        std::int64_t startTime = 0;
        std::int64_t endTime = 0;
        std::string name;
    };

    // What one round of the event handler clears together.
    struct RoundState {
        std::int32_t surrenderYes = 0;
        std::int32_t surrenderNo = 0;
        std::int32_t surrenderNeeded = 0;
        std::int32_t testId = 0;
        std::int32_t testAnswer = 0;
        std::int32_t progress = 0;
        std::int32_t progressGoal = 0;
        std::uint64_t voteDeadline = 0;
        std::uint64_t testDeadline = 0;

        void clear() { *this = RoundState{}; }
    };

    struct Schedule {
        std::uint64_t revision = 0;
        std::vector<Entry> entries;
        std::map<std::int32_t, std::int64_t> joinedEvents;
        std::vector<std::shared_ptr<const NexusArenaWorld>> arenaWorlds;
        RoundState round;
        std::string statusText;
    };

    explicit EventScheduleState(SendFunction sendFunction);

    SendFunction send;
    double requestTime = kNever;
    std::recursive_mutex mutex;
    Schedule schedule;
};

}  // namespace qv::core
