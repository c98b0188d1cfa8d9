#include "session/collectionrace/collection_race_state.h"

#include <unordered_set>
#include <utility>

#include "core/encoding/code_page.h"
#include "core/errors/protocol_error.h"
#include "core/text/text.h"
#include "protocol/opcodes/extended.h"
#include "protocol/opcodes/families.h"
#include "protocol/opcodes/world.h"
#include "protocol/wire/reader.h"

namespace qv::core {
namespace {

constexpr std::uint64_t kRewardListBytes = 97;
constexpr std::size_t kRewardListEntries = 10;
constexpr std::uint64_t kRewardListPadding = 16;
constexpr std::int32_t kFixedRewardRate = 100;

enum SubKind : std::uint8_t {
    kStart = 0,
    kRefresh = 1,
    kProgress = 2,
    kValues = 3,
    kEnd = 4,
    kEndedFlag = 5,
    kRewardGroup = 6,
    kAllTargets = 7,
};

constexpr std::size_t kMaxTitleBytes = 1024;
constexpr std::uint8_t kLastSlotIndex = 9;
constexpr std::uint16_t kGroupLayout = 2;
constexpr std::uint32_t kMaxGroupRewards = 4096;
constexpr std::uint64_t kGroupRewardBytes = 4 + 2 + 4;
constexpr std::uint8_t kGroupTrailer = 2;

constexpr const char* kTruncated = "Eksik protokol paketi.";
constexpr const char* kBadGroup = "Invalid CR reward group";
constexpr const char* kBadQueue = "Invalid CR reward queue";

// Keeps the first reward of every item id; empty ids never count.
class DistinctRewards {
public:
    void keep(const CollectionRaceState::Reward& reward) {
        if (reward.itemId != 0 && seen_.insert(reward.itemId).second) rewards_.push_back(reward);
    }
    void reserve(std::size_t count) { rewards_.reserve(count); }
    std::vector<CollectionRaceState::Reward> take() { return std::move(rewards_); }

private:
    std::unordered_set<std::int64_t> seen_;
    std::vector<CollectionRaceState::Reward> rewards_;
};

}  // namespace

CollectionRaceState::CollectionRaceState(SendFunction sendFunction) : send(std::move(sendFunction)) {}

bool CollectionRaceState::accept(int opcode, protocol::Reader& reader, double serverTime) {
    const std::lock_guard<std::recursive_mutex> lock(mutex);
    if (opcode == protocol::op::kSpecialQuests && reader.remaining() == kRewardListBytes &&
        reader.nextIs(protocol::quests::kCollectionRewards)) {
        acceptRewardList(reader);
        return true;
    }
    if (opcode == protocol::op::kExtended && reader.nextIs(protocol::ext::kCollectionRace)) {
        acceptRaceMessage(reader, serverTime);
        return true;
    }
    return false;
}

void CollectionRaceState::acceptRewardList(protocol::Reader& reader) {
    reader.u8();
    DistinctRewards rewards;
    for (std::size_t i = 0; i < kRewardListEntries; ++i) {
        Reward reward;
        reward.itemId = reader.u32();
        reward.count = reader.u32();
        reward.rate = kFixedRewardRate;
        if (reward.count != 0) rewards.keep(reward);
    }
    if (reader.remaining() < kRewardListPadding) protocol::refuse(kTruncated);
    reader.skip(kRewardListPadding);

    CollectionRace next = race;
    next.rewards = rewards.take();
    ++next.rewardListRevision;
    ++next.revision;
    race = std::move(next);
}

void CollectionRaceState::acceptRaceMessage(protocol::Reader& reader, double serverTime) {
    reader.u8();
    const std::uint8_t subKind = reader.u8();
    CollectionRace next = race;
    bool applied = false;
    switch (subKind) {
        case kStart:
        case kRefresh:
            applied = startRace(reader, subKind == kRefresh, serverTime, next);
            break;
        case kProgress: {
            reader.u16();
            std::array<std::int32_t, kTargets> progress{};
            for (std::int32_t& count : progress) count = reader.u16();
            reader.expectEnd();
            if (next.raceNumber == 0 || (next.ended && !next.active)) return;
            next.targets.progress = progress;
            applied = true;
            break;
        }
        case kValues: {
            const std::int32_t valueA = reader.u16();
            const std::int32_t valueB = reader.u16();
            reader.expectEnd();
            if (next.raceNumber == 0) return;
            next.valueA = valueA;
            next.valueB = valueB;
            applied = true;
            break;
        }
        case kEnd:
            reader.expectEnd();
            next.active = false;
            next.ended = true;
            requestedGroups.clear();
            lastUpdate = serverTime;
            applied = true;
            break;
        case kEndedFlag:
            reader.expectEnd();
            next.ended = true;
            applied = true;
            break;
        case kRewardGroup:
            applied = acceptRewardGroup(reader, next);
            break;
        case kAllTargets: {
            Targets targets;
            for (std::size_t i = 0; i < kTargets; ++i) {
                targets.id[i] = reader.u16();
                targets.required[i] = reader.u16();
                targets.progress[i] = reader.u16();
            }
            reader.expectEnd();
            if (next.raceNumber == 0) return;
            next.targets = targets;
            applied = true;
            break;
        }
        default:
            // Messages of later server versions: not ours to read.
            reader.skip(reader.remaining());
            return;
    }
    if (!applied) return;
    ++next.revision;
    race = std::move(next);
}

bool CollectionRaceState::startRace(protocol::Reader& reader, bool refresh, double serverTime,
                                    CollectionRace& next) {
    const CollectionRace& old = race;
    CollectionRace fresh;
    fresh.revision = old.revision;
    fresh.rewardListRevision = old.rewardListRevision;
    fresh.raceNumber = refresh && old.active ? old.raceNumber : old.raceNumber + 1;
    if (refresh) fresh.rewards = old.rewards;

    for (std::size_t i = 0; i < kTargets; ++i) {
        fresh.targets.id[i] = reader.u16();
        fresh.targets.required[i] = reader.u16();
        fresh.targets.progress[i] = refresh ? static_cast<std::int32_t>(reader.u32()) : 0;
    }
    for (std::optional<RaceSlot>& slot : fresh.slots) {
        RaceSlot read;
        read.itemId = reader.u32();
        read.count = reader.u32();
        read.kind = reader.u8();
        slot = read;
    }
    const std::uint32_t remainingSeconds = reader.u32();
    fresh.valueA = reader.u16();
    fresh.valueB = reader.u16();
    fresh.kindB = reader.u8();
    fresh.title = text::trim(ensureUtf8(reader.text(kMaxTitleBytes)));
    fresh.kindA = reader.u8();
    reader.expectEnd();

    fresh.endTime = remainingSeconds + serverTime;
    fresh.active = remainingSeconds > 0;
    const bool unchanged = keepGroups && refresh && old.active && remainingSeconds > 0 &&
                           fresh.raceNumber == old.raceNumber && fresh.kindA == old.kindA &&
                           fresh.kindB == old.kindB && fresh.title == old.title && fresh.slots == old.slots;
    fresh.changeCount = old.changeCount + (unchanged ? 0 : 1);
    if (unchanged) {
        fresh.groups = old.groups;
    } else {
        requestedGroups.clear();
    }
    lastUpdate = serverTime;
    next = std::move(fresh);
    return true;
}

bool CollectionRaceState::acceptRewardGroup(protocol::Reader& reader, CollectionRace& next) {
    const std::uint8_t slotIndex = reader.u8();
    const std::uint16_t layout = reader.u16();
    const std::uint32_t count = reader.u32();
    if (slotIndex > kLastSlotIndex || layout != kGroupLayout || count > kMaxGroupRewards) protocol::refuse(kBadGroup);
    if (count * kGroupRewardBytes > reader.remaining()) protocol::refuse(kTruncated);
    DistinctRewards rewards;
    rewards.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        Reward reward;
        reward.itemId = reader.u32();
        reward.rate = reader.u16();
        reward.count = reader.u32();
        rewards.keep(reward);
    }
    if (reader.u8() != kGroupTrailer) protocol::refuse(kBadQueue);
    reader.expectEnd();

    const std::optional<RaceSlot>& slot = next.slots[slotIndex];
    if (!next.active || !requestedGroups.contains(slotIndex) || !slot || slot->itemId != kRandomBoxItemId) {
        return false;
    }
    next.groups[slotIndex] = std::make_shared<const std::vector<Reward>>(rewards.take());
    requestedGroups.erase(slotIndex);
    return true;
}

}  // namespace qv::core
