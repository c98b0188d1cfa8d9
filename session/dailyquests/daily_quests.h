#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "protocol/feature/send_function.h"

namespace qv::core {

namespace protocol {
class Reader;
}

// One daily quest definition with the player's progress on it.
struct DailyQuest {
    static constexpr std::size_t kTargets = 4;

    enum Repeat : std::int32_t { kRestartAtOnce = 0, kRestartAfterReset = 1, kOnce = 2 };
    enum Status : std::int32_t { kWaiting = 0, kCompleted = 1, kRunning = 2 };

    std::int32_t id = 0;
    std::int32_t repeat = 0;
    std::int32_t type = 0;
    std::int32_t valueA = 0;
    std::int32_t valueB = 0;
    std::int32_t valueC = 0;
    std::int32_t valueD = 0;
    std::int32_t status = kRunning;
    std::int64_t resetHours = 0;
    std::string title;
    double nextTime = 0.0;  // when a waiting quest runs again; 0 when none
    std::array<std::int32_t, kTargets> targetId{};
    std::array<std::int32_t, kTargets> required{};
    std::array<std::int32_t, kTargets> progress{};
    std::array<std::int64_t, kTargets> rewardA{};
    std::array<std::int64_t, kTargets> rewardB{};
};

// The player's standing on one quest, as the server last sent it or as local
// kill counting left it.
struct DailyQuestProgress {
    std::int32_t status = DailyQuest::kRunning;
    std::array<std::int32_t, DailyQuest::kTargets> progress{};
    double nextTime = 0.0;
};

// The day's quest definitions and the player's progress, counting kills
// locally between the server's progress lists (0xE9 0xD3).
class DailyQuests {
public:
    static constexpr double kLongAgo = -100.0;

    explicit DailyQuests(SendFunction sendFunction);

    bool accept(int opcode, protocol::Reader& reader, double serverTime);

    // The quest of that id in `quests`, or null.
    DailyQuest* find(std::int32_t id);

    SendFunction send;
    std::vector<DailyQuest> quests;  // in the order of the last definition list
    std::unordered_map<std::int32_t, std::size_t> indexById;
    std::unordered_map<std::int32_t, DailyQuestProgress> progressById;
    bool definitionsLoaded = false;
    std::int32_t revision = 0;
    std::int32_t resetCount = 0;
    std::string statusText;
    double requestTime = kLongAgo;
    std::recursive_mutex mutex;

private:
    void acceptDefinitions(protocol::Reader& reader);
    void acceptProgress(protocol::Reader& reader, double serverTime);
    void acceptKill(protocol::Reader& reader, double serverTime);
};

}  // namespace qv::core
