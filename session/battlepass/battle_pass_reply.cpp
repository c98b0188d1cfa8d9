#include "session/battlepass/battle_pass_reply.h"

#include <set>
#include <utility>

#include "core/encoding/code_page.h"
#include "core/errors/protocol_error.h"
#include "protocol/wire/reader.h"

namespace qv::core {
namespace {

constexpr std::uint8_t kVersion = 1;
constexpr std::size_t kMaxNameBytes = 21;
constexpr std::size_t kMaxSeasonNameBytes = 64;
constexpr std::size_t kMaxTaskTextBytes = 80;
constexpr std::size_t kMaxBonusTextBytes = 64;
constexpr std::uint16_t kMaxLevels = 100;
constexpr std::uint32_t kMaxHours = 8760;   // one year
constexpr std::uint32_t kRewardItemId = 391010000;
constexpr std::uint16_t kMaxRewardCount = 9999;
constexpr std::uint8_t kMaxTasks = 64;
constexpr std::uint8_t kMaxTaskKind = 2;
constexpr std::uint8_t kMaxTaskCategory = 4;
constexpr std::uint8_t kMaxBonuses = 64;
constexpr std::uint8_t kMinBonusKind = 2;
constexpr std::uint8_t kMaxBonusKind = 4;
constexpr std::uint16_t kMaxBonusValue = 9999;
constexpr std::uint8_t kMaxPeers = 64;
constexpr std::uint8_t kDurationsMarker = 0x44;
constexpr std::uint8_t kDurationsVersion = 1;
constexpr std::int32_t kFirstResult = 1;
constexpr std::int32_t kLastResult = 6;

constexpr const char* kTruncated = "Eksik protokol paketi.";
constexpr const char* kBadVersion = "BattlePass version";
constexpr const char* kBadOperation = "BattlePass operation";
constexpr const char* kBadResult = "BattlePass result";
constexpr const char* kBadSeason = "BattlePass season";
constexpr const char* kBadRewardCount = "BattlePass reward count";
constexpr const char* kBadReward = "BattlePass reward";
constexpr const char* kBadTaskCount = "BattlePass task count";
constexpr const char* kBadTask = "BattlePass task";
constexpr const char* kBadBonusCount = "BattlePass bonus count";
constexpr const char* kBadBonus = "BattlePass bonus";
constexpr const char* kBadDurations = "BattlePass reward durations";
constexpr const char* kBadDuration = "BattlePass reward duration";
constexpr const char* kBadPeerCount = "BattlePass peer count";
constexpr const char* kBadPeerLevel = "BattlePass peer level";


void require(bool holds, const char* text) {
    if (!holds) protocol::refuse(text);
}

// A server text whose length limit is one of the record's own rules: a
// longer text breaks the record, a text past the end is a cut packet.
std::string readRuleText(protocol::Reader& reader, std::size_t maxLength, const char* failure) {
    const std::uint64_t start = reader.position();
    const std::uint16_t length = reader.u16();
    require(length <= maxLength, failure);
    if (length > reader.remaining()) protocol::refuse(kTruncated);
    reader.setPosition(start);
    return ensureUtf8(reader.text(maxLength));
}

void readSeasonHeader(protocol::Reader& reader, BattlePassSeason& season) {
    season.start = reader.u32();
    season.valueB = reader.u32();
    season.seasonId = reader.u32();
    season.end = reader.u32();
    const std::uint16_t levels = reader.u16();
    season.pointsPerLevel = reader.u32();
    season.points = reader.u32();
    season.valueH = reader.u32();
    season.hours = reader.u32();
    season.name = readRuleText(reader, kMaxSeasonNameBytes, kBadSeason);
    season.levelCount = levels;

    require(season.start != 0 && levels <= kMaxLevels && season.hours <= kMaxHours, kBadSeason);
    if (season.seasonId == 0) {
        require(levels == 0 && season.end == 0 && season.pointsPerLevel == 0 && season.points == 0, kBadSeason);
    } else {
        require(season.start < season.end && levels != 0 && season.pointsPerLevel != 0 &&
                    std::uint64_t{season.points} <= std::uint64_t{levels} * season.pointsPerLevel,
                kBadSeason);
    }
}

void readRewards(protocol::Reader& reader, BattlePassSeason& season) {
    const std::uint16_t count = reader.u16();
    require(count == 2 * season.levelCount, kBadRewardCount);
    std::set<std::pair<std::int32_t, std::int32_t>> seen;
    season.rewards.reserve(count);
    for (std::uint16_t i = 0; i < count; ++i) {
        BattlePassReward reward;
        reward.level = reader.u16();
        reward.track = reader.u8();
        reward.itemId = reader.u32();
        reward.count = reader.u16();
        reward.flag = reader.u8();
        require(reward.level >= 1 && reward.level <= season.levelCount && reward.track <= 1 &&
                    reward.itemId == kRewardItemId && reward.count >= 1 && reward.count <= kMaxRewardCount &&
                    reward.flag <= 1 && seen.emplace(reward.level, reward.track).second,
                kBadReward);
        season.rewards.push_back(reward);
    }
}

void readTasks(protocol::Reader& reader, BattlePassSeason& season) {
    const std::uint8_t count = reader.u8();
    require(count <= kMaxTasks, kBadTaskCount);
    std::set<std::uint32_t> seen;
    for (std::uint8_t i = 0; i < count; ++i) {
        BattlePassTask task;
        task.id = reader.u32();
        task.kind = reader.u8();
        task.category = reader.u8();
        task.target = reader.u32();
        task.rewardPoints = reader.u32();
        task.progress = reader.u32();
        const std::uint8_t done = reader.u8();
        task.description = readRuleText(reader, kMaxTaskTextBytes, kBadTask);
        task.done = done == 1;
        require(task.id != 0 && seen.insert(task.id).second && task.kind <= kMaxTaskKind && task.category >= 1 &&
                    task.category <= kMaxTaskCategory && task.target != 0 && task.rewardPoints != 0 &&
                    task.progress <= task.target && done <= 1,
                kBadTask);
        season.tasks.push_back(std::move(task));
    }
}

void readBonuses(protocol::Reader& reader, BattlePassSeason& season) {
    const std::uint8_t count = reader.u8();
    require(count <= kMaxBonuses, kBadBonusCount);
    std::set<std::pair<std::int32_t, std::string>> seen;
    for (std::uint8_t i = 0; i < count; ++i) {
        BattlePassBonus bonus;
        bonus.kind = reader.u8();
        bonus.text = readRuleText(reader, kMaxBonusTextBytes, kBadBonus);
        bonus.value = reader.u16();
        require(bonus.kind >= kMinBonusKind && bonus.kind <= kMaxBonusKind && !bonus.text.empty() &&
                    bonus.value >= 1 && bonus.value <= kMaxBonusValue && seen.emplace(bonus.kind, bonus.text).second,
                kBadBonus);
        season.bonuses.push_back(std::move(bonus));
    }
}

// The optional trailer gives each reward how long it lasts.
void readRewardDurations(protocol::Reader& reader, BattlePassSeason& season) {
    if (reader.remaining() == 0) return;
    const std::uint8_t marker = reader.u8();
    const std::uint8_t version = reader.u8();
    const std::uint16_t count = reader.u16();
    require(marker == kDurationsMarker && version == kDurationsVersion && count == season.rewards.size(),
            kBadDurations);
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::int32_t level = reader.u16();
        const std::int32_t track = reader.u8();
        const std::uint32_t hours = reader.u32();
        require(hours <= kMaxHours, kBadDuration);
        BattlePassReward* named = nullptr;
        for (BattlePassReward& reward : season.rewards) {
            if (reward.level == level && reward.track == track) named = &reward;
        }
        require(named != nullptr, kBadDuration);
        named->durationHours = static_cast<std::int32_t>(hours);
    }
}

void readPeers(protocol::Reader& reader, BattlePassReply& reply) {
    reply.ownValue = reader.u32();
    const std::uint8_t count = reader.u8();
    require(count <= kMaxPeers, kBadPeerCount);
    for (std::uint8_t i = 0; i < count; ++i) {
        BattlePassReply::Peer peer;
        peer.id = reader.u16();
        peer.value = reader.u32();
        peer.name = ensureUtf8(reader.text(kMaxNameBytes));
        if (reply.operation == BattlePassReply::kPeerLevels) {
            peer.secondValue = reader.u32();
            const std::uint16_t level = reader.u16();
            require(level <= kMaxLevels, kBadPeerLevel);
            peer.level = level;
        }
        reply.peers.push_back(std::move(peer));
    }
}

}  // namespace

BattlePassReply readBattlePassReply(protocol::Reader& reader) {
    BattlePassReply reply;
    reader.u8();   // the marker the caller matched
    require(reader.u8() == kVersion, kBadVersion);
    reply.operation = reader.u8();
    require(reply.operation <= BattlePassReply::kPeerLevels, kBadOperation);
    reply.characterId = reader.u16();
    reply.zone = reader.u16();
    reply.characterName = ensureUtf8(reader.text(kMaxNameBytes));
    reply.requestId = reader.u32();

    switch (reply.operation) {
        case BattlePassReply::kResult:
            reply.resultCode = reader.u8();
            require(reply.resultCode >= kFirstResult && reply.resultCode <= kLastResult, kBadResult);
            break;
        case BattlePassReply::kTrackedSeason:
            reply.trackedValue = reader.u32();
            [[fallthrough]];
        case BattlePassReply::kSeason:
            readSeasonHeader(reader, reply.season);
            readRewards(reader, reply.season);
            readTasks(reader, reply.season);
            readBonuses(reader, reply.season);
            readRewardDurations(reader, reply.season);
            break;
        default:
            readPeers(reader, reply);
            break;
    }
    reader.noteEnd();
    return reply;
}

}  // namespace qv::core
