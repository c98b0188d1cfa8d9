#include "session/dailyquests/daily_quests.h"

#include <cmath>
#include <utility>

#include "core/errors/protocol_error.h"
#include "protocol/opcodes/extended.h"
#include "protocol/opcodes/world.h"
#include "protocol/wire/reader.h"

namespace qv::core {
namespace {

enum Kind : std::uint8_t { kDefinitions = 0, kProgress = 1, kKill = 2, kReset = 4 };

constexpr std::uint16_t kMaxQuests = 255;
constexpr std::int32_t kLastRepeat = 2;
constexpr std::int32_t kLastType = 2;
constexpr std::int32_t kLastStatus = 2;
constexpr std::size_t kMaxTitleBytes = 1024;
constexpr double kSecondsPerHour = 3600.0;
// Bytes of a definition with an empty title, and of one progress row.
constexpr std::uint64_t kMinDefinitionBytes = 3 + DailyQuest::kTargets * 12 + 1 + 4 + 1 + 1 + 2 + 1;
constexpr std::uint64_t kProgressRowBytes = 1 + 1 + DailyQuest::kTargets * 2 + 4;

constexpr const char* kTruncated = "Eksik protokol paketi.";
constexpr const char* kListLimit = "Daily Quest list limit";
constexpr const char* kBadDefinition = "Daily Quest definition";
constexpr const char* kProgressLimit = "Daily Quest progress limit";
constexpr const char* kBadStatus = "Daily Quest durumu";

// Checks a server count against the list limit and the bytes that can hold it
// before anything is sized by it.
std::uint16_t readCount(protocol::Reader& reader, std::uint64_t minBytesEach, const char* limitText) {
    const std::uint16_t count = reader.u16();
    if (count > kMaxQuests) protocol::refuse(limitText);
    if (count * minBytesEach > reader.remaining()) protocol::refuse(kTruncated);
    return count;
}

DailyQuest readDefinition(protocol::Reader& reader) {
    DailyQuest quest;
    quest.id = reader.u8();
    quest.repeat = reader.u8();
    quest.type = reader.u8();
    if (quest.repeat > kLastRepeat || quest.type > kLastType) protocol::refuse(kBadDefinition);
    for (std::size_t i = 0; i < DailyQuest::kTargets; ++i) {
        quest.targetId[i] = reader.u16();
        quest.required[i] = reader.u16();
        quest.rewardA[i] = reader.u32();
        quest.rewardB[i] = reader.u32();
    }
    quest.valueA = reader.u8();
    quest.resetHours = reader.u32();
    quest.valueB = reader.u8();
    quest.valueC = reader.u8();
    quest.title = reader.text(kMaxTitleBytes);
    quest.valueD = reader.u8();
    return quest;
}

void takeProgress(DailyQuest& quest, const DailyQuestProgress& row) {
    quest.status = row.status;
    quest.progress = row.progress;
    quest.nextTime = row.nextTime;
}

}  // namespace

DailyQuests::DailyQuests(SendFunction sendFunction) : send(std::move(sendFunction)) {}

DailyQuest* DailyQuests::find(std::int32_t id) {
    const auto found = indexById.find(id);
    return found == indexById.end() ? nullptr : &quests[found->second];
}

bool DailyQuests::accept(int opcode, protocol::Reader& reader, double serverTime) {
    const std::lock_guard<std::recursive_mutex> lock(mutex);
    if (opcode != protocol::op::kExtended || !reader.nextIs(protocol::ext::kDailyQuests)) {
        return false;
    }
    reader.u8();
    switch (reader.u8()) {
        case kDefinitions:
            acceptDefinitions(reader);
            break;
        case kProgress:
            acceptProgress(reader, serverTime);
            break;
        case kKill:
            acceptKill(reader, serverTime);
            break;
        case kReset:
            reader.expectEnd();
            ++resetCount;
            break;
        default:
            // Messages of later server versions: not ours to read.
            reader.skip(reader.remaining());
            return true;
    }
    statusText.clear();
    ++revision;
    return true;
}

void DailyQuests::acceptDefinitions(protocol::Reader& reader) {
    const std::uint16_t count = readCount(reader, kMinDefinitionBytes, kListLimit);
    std::vector<DailyQuest> list;
    list.reserve(count);
    std::unordered_map<std::int32_t, std::size_t> index;
    for (std::uint16_t i = 0; i < count; ++i) {
        DailyQuest quest = readDefinition(reader);
        if (!index.emplace(quest.id, list.size()).second) protocol::refuse(kBadDefinition);
        const auto known = progressById.find(quest.id);
        if (known != progressById.end()) takeProgress(quest, known->second);
        list.push_back(std::move(quest));
    }
    reader.expectEnd();
    quests = std::move(list);
    indexById = std::move(index);
    definitionsLoaded = true;
}

void DailyQuests::acceptProgress(protocol::Reader& reader, double serverTime) {
    const std::uint16_t count = readCount(reader, kProgressRowBytes, kProgressLimit);
    std::unordered_map<std::int32_t, DailyQuestProgress> rows;
    rows.reserve(count);
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::int32_t id = reader.u8();
        DailyQuestProgress row;
        row.status = reader.u8();
        for (std::int32_t& kills : row.progress) kills = reader.u16();
        row.nextTime = reader.u32() + serverTime;
        if (row.status > kLastStatus || !rows.emplace(id, row).second) protocol::refuse(kBadStatus);
    }
    reader.expectEnd();
    progressById = std::move(rows);
    for (DailyQuest& quest : quests) {
        const auto row = progressById.find(quest.id);
        if (row != progressById.end()) takeProgress(quest, row->second);
    }
}

void DailyQuests::acceptKill(protocol::Reader& reader, double serverTime) {
    const std::int32_t id = reader.u8();
    const std::int32_t target = reader.u16();
    reader.expectEnd();

    DailyQuest* quest = find(id);
    if (!quest || quest->status == DailyQuest::kCompleted) return;
    if (std::ceil(quest->nextTime - serverTime) > 0) return;  // still waiting for its reset time
    if (quest->status == DailyQuest::kWaiting) {
        quest->status = DailyQuest::kRunning;
        quest->progress = {};
    }
    bool counted = false;
    for (std::size_t i = 0; i < DailyQuest::kTargets && !counted; ++i) {
        if (quest->targetId[i] == target && quest->progress[i] < quest->required[i]) {
            ++quest->progress[i];
            counted = true;
        }
    }
    bool complete = counted;
    for (std::size_t i = 0; i < DailyQuest::kTargets; ++i) {
        complete = complete && quest->progress[i] >= quest->required[i];
    }
    if (complete) {
        switch (quest->repeat) {
            case DailyQuest::kOnce:
                quest->status = DailyQuest::kCompleted;
                quest->nextTime = 0.0;
                break;
            case DailyQuest::kRestartAfterReset:
                quest->status = DailyQuest::kWaiting;
                quest->nextTime = static_cast<double>(quest->resetHours) * kSecondsPerHour + serverTime;
                quest->progress = {};
                break;
            default:
                quest->status = DailyQuest::kRunning;
                quest->nextTime = 0.0;
                quest->progress = {};
                break;
        }
    }
    progressById[quest->id] = {quest->status, quest->progress, quest->nextTime};
}

}  // namespace qv::core
