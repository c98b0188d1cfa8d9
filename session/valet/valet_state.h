#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "protocol/feature/send_function.h"

namespace qv::core {

struct StateServices;

// The reference values the automation compares the character against.
struct ValetReferenceProfile {
    bool enabled = true;
    std::int32_t level = 0;
    std::int32_t zone = 0;
    std::int64_t hp = 0;
    std::int64_t mp = 0;
};

// The automation (Diviv) state: whether it runs, its status and the options
// the world shell last applied.
class ValetState {
public:
    static constexpr std::size_t kPartyDataBytes = 100;

    // The automation options the world shell hands over.
    struct Options {
        std::string profileName;
        std::vector<std::int32_t> skills;
        std::vector<std::int64_t> lootItems;
        std::vector<std::int64_t> supplyItems;
        std::vector<std::int32_t> targets;

        bool operator==(const Options&) const = default;
    };

    // What the automation panel reads in one go.
    struct Status {
        bool running = false;
        std::uint32_t mode = 0;
        std::string statusText;
        std::uint32_t kills = 0;
        std::uint32_t deaths = 0;
    };

    // The follow target and its position report.
    struct Follow {
        std::int32_t targetId = -1;
        std::int32_t zone = 0;
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        std::int32_t distance = 0;
        std::int32_t lostCount = 0;
        std::int32_t state = 0;
        std::int32_t reason = 0;
        std::string targetName;
        std::mutex mutex;
        std::uint64_t updatedAt = 0;
        std::uint64_t requests = 0;
        std::uint64_t replies = 0;
    };

    explicit ValetState(SendFunction sendFunction);

    // Copies the options in under `mutex`.
    void apply(const Options& newOptions);
    // Under `mutex`: runs only while `running` is set and `stopping` is clear.
    Status snapshot();

    SendFunction send;
    Follow follow;
    const StateServices* services;
    // Cleared atomically when the server rejects a request.
    std::atomic<bool> running{false};
    bool stopping = false;
    std::uint32_t mode = 0;
    std::uint32_t kills = 0;
    std::uint32_t deaths = 0;
    std::uint64_t requestSerial = 0;
    std::uint64_t replySerial = 0;
    std::uint16_t pendingRequests = 0;
    std::string statusText;
    std::uint64_t stateSerial = 0;
    std::uint32_t stateValue = 0;
    std::uint32_t actorId = 0;
    std::uint64_t actorSerial = 0;
    std::uint32_t actorState = 0;
    std::int32_t stateReplyId = -1;
    std::int32_t partyReplyId = -1;
    std::uint32_t partyReplied = 0;
    std::vector<std::uint8_t> partyData = std::vector<std::uint8_t>(kPartyDataBytes, 0);
    // Told of an actor state reply: the actor and whether it is active.
    std::function<void(std::int32_t, bool)> onActor = [](std::int32_t, bool) {};
    std::function<void()> onStopped;
    // Whole seconds since 1970; the time source of the automation.
    std::function<std::int64_t()> now;
    std::uint64_t startedAt = 0;
    std::uint64_t stoppedAt = 0;
    std::int64_t lastTeleport = -1;
    std::int64_t lastSupply = -1;
    std::int64_t lastLoot = -1;
    std::uint64_t lootCount = 0;
    std::string lastLootName;
    std::uint64_t supplyCount = 0;
    std::int64_t pausedAt = -1;
    // The value a warp the automation marked carries (the alarm it raises).
    std::int32_t alarmValue = 0;
    std::int64_t resumeAt = -1;
    std::recursive_mutex mutex;
    std::uint64_t optionsRevision = 0;
    bool optionsApplied = false;
    bool tripActive = false;
    Options options;
    std::uint64_t huntArea = 0;
    std::uint64_t huntCentre = 0;
    std::uint64_t huntRadius = 0;
    std::uint64_t targetId = 0;
    std::uint64_t targetSerial = 0;
    std::uint64_t skillSerial = 0;
    std::uint64_t potionSerial = 0;
    std::uint64_t lootSerial = 0;
    std::uint64_t supplySerial = 0;
    std::uint64_t moveSerial = 0;
    std::uint64_t stuckCount = 0;
    std::uint64_t deathCount = 0;
    std::uint64_t returnCount = 0;
    std::uint64_t reconnectCount = 0;
    std::uint64_t idleSince = 0;
    std::shared_ptr<const ValetReferenceProfile> profile;
    std::uint32_t profileRevision = 0;
    std::uint32_t warnings = 0;
    std::string lastWarning;
};

}  // namespace qv::core
