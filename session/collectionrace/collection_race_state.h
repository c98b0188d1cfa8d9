#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "protocol/feature/send_function.h"

namespace qv::core {

namespace protocol {
class Reader;
}

// The collection race, a timed hunting event: three hunt targets, a time
// limit, a title and ten reward slots, then progress and reward group contents.
class CollectionRaceState {
public:
    static constexpr std::size_t kTargets = 3;
    static constexpr std::size_t kSlots = 10;
    // Only a slot holding this item has a reward group to show.
    static constexpr std::int64_t kRandomBoxItemId = 900004000;

    struct Reward {
        std::int64_t itemId = 0;
        std::int64_t count = 0;
        std::int32_t rate = 0;

        bool operator==(const Reward&) const = default;
    };

    struct RaceSlot {
        std::int64_t itemId = 0;
        std::int64_t count = 0;
        std::int32_t kind = 0;

        bool operator==(const RaceSlot&) const = default;
    };

    // Kept grouped by field, target 1 first in each.
    struct Targets {
        std::array<std::int32_t, kTargets> id{};
        std::array<std::int32_t, kTargets> required{};
        std::array<std::int32_t, kTargets> progress{};
    };

    using RewardGroup = std::shared_ptr<const std::vector<Reward>>;

    // Copied whole for every change and written back, so a reader's copy is
    // always one consistent race.
    struct CollectionRace {
        bool active = false;
        bool ended = false;
        std::string title;
        std::string subtitle;
        std::int32_t kindA = 0;
        std::int32_t kindB = 0;
        std::int32_t valueA = 0;
        std::int32_t valueB = 0;
        std::int32_t revision = 0;
        std::int32_t raceNumber = 0;
        std::int32_t changeCount = 0;
        Targets targets;
        std::array<std::optional<RaceSlot>, kSlots> slots;
        std::map<std::int32_t, RewardGroup> groups;
        double endTime = 0.0;
        std::uint64_t rewardListRevision = 0;
        std::vector<Reward> rewards;
    };

    static constexpr double kLongAgo = -100.0;

    explicit CollectionRaceState(SendFunction sendFunction);

    // Takes the fixed reward list (0x64 0x0A, 97 bytes) and every 0xE9 0xAF
    // message; false for other packets, with nothing read.
    bool accept(int opcode, protocol::Reader& reader, double serverTime);

    SendFunction send;
    double lastUpdate = kLongAgo;
    std::recursive_mutex mutex;  // guards every field
    CollectionRace race;
    bool keepGroups = false;
    // Reward slots whose group was asked for and not yet answered, with the
    // server time of the request (kept by the request side).
    std::map<std::int32_t, double> requestedGroups;

private:
    void acceptRewardList(protocol::Reader& reader);
    void acceptRaceMessage(protocol::Reader& reader, double serverTime);
    bool startRace(protocol::Reader& reader, bool refresh, double serverTime, CollectionRace& next);
    bool acceptRewardGroup(protocol::Reader& reader, CollectionRace& next);
};

}  // namespace qv::core
