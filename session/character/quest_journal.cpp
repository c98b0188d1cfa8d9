#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/errors/protocol_error.h"
#include "protocol/opcodes/extended.h"
#include "protocol/wire/reader.h"
#include "session/character/character_state.h"
#include "session/services/state_services.h"

// The quest journal replies (0xE9 0xFD) of the character state.
namespace qv::core {
namespace {

constexpr std::uint8_t kRowsVersion = 1;
constexpr std::uint8_t kTableVersion = 2;
constexpr std::uint8_t kFullJournal = 0;
constexpr std::uint8_t kDelta = 1;
constexpr std::uint8_t kResult = 2;
constexpr std::uint8_t kQuestTable = 3;
constexpr std::size_t kMaxRows = 4096;
constexpr std::size_t kRowBytes = 29;
constexpr std::int32_t kLastQuestState = 5;
constexpr std::uint32_t kMaxCounter = 2147483647u;
constexpr std::int32_t kJournalComplete = 2;

constexpr const char* kDeltaBeforeFull = "NEW quest delta before full state; previous journal retained.";
// Waiting texts that a full journal answers.
constexpr const char* kWaitingTexts[] = {
    "Loading special quest info…",
    "No quest refresh reply; the previous list was kept.",
    "The special quest system did not answer; the previous quests were kept.",
};

bool isActive(std::int32_t state) { return state == 1 || state == 3; }

std::int32_t positiveId(protocol::Reader& reader) {
    const auto id = static_cast<std::int32_t>(reader.u32());
    if (id < 1) protocol::refuse("NEW quest row");
    return id;
}

QuestJournalRow readRow(protocol::Reader& reader) {
    QuestJournalRow row;
    row.questId = positiveId(reader);
    row.secondId = positiveId(reader);
    row.state = reader.u8();
    if (row.state > kLastQuestState) protocol::refuse("NEW quest row");
    for (std::int32_t& counter : row.counters) {
        const std::uint32_t value = reader.u32();
        if (value > kMaxCounter) protocol::refuse("NEW quest count");
        counter = static_cast<std::int32_t>(value);
    }
    return row;
}

std::vector<QuestJournalRow> readRows(protocol::Reader& reader) {
    const std::size_t count = reader.u16();
    if (count > kMaxRows || reader.remaining() != count * kRowBytes) protocol::refuse("NEW quest rows");
    std::vector<QuestJournalRow> rows;
    rows.reserve(count);
    for (std::size_t i = 0; i < count; ++i) rows.push_back(readRow(reader));
    return rows;
}

std::string resultText(int code) {
    switch (code) {
        case 2: return "The quest requirements are not complete yet";
        case 3: return "Not enough space/weight, or invalid choice, for the reward";
        case 4: return "The quest was already turned in";
        default: return "The quest action could not complete";
    }
}

}  // namespace

struct CharacterState::Journal {
    std::uint8_t version = 0;
    std::uint8_t operation = 0;
    std::vector<QuestJournalRow> rows;
    int resultCode = 0;
};

bool CharacterState::acceptJournal(protocol::Reader& reader, double serverTime) {
    if (!reader.nextIs(protocol::ext::kQuestJournal)) return false;
    // Any answer, even an unreadable one, shows that the journal service
    // responds.
    questAnswered = true;
    protocol::Reader body = reader;
    try {
        body.u8();
        Journal journal;
        journal.version = body.u8();
        journal.operation = body.u8();
        if (journal.version == kRowsVersion) {
            if (journal.operation == kFullJournal || journal.operation == kDelta) {
                journal.rows = readRows(body);
            } else if (journal.operation == kResult) {
                body.u32();
                journal.resultCode = body.u8();
                body.noteEnd();
            } else {
                protocol::refuse("NEW quest operation");
            }
        } else if (journal.version != kTableVersion || journal.operation != kQuestTable) {
            protocol::refuse("NEW quest version");
        }

        if (journal.version == kTableVersion) {
            if (readQuestTable(body)) ++revision;
        } else {
            applyJournal(journal, serverTime);
        }
    } catch (const protocol::ProtocolError& error) {
        report(error.what());
        reader.skip(reader.remaining());
        return true;
    }
    reader.setPosition(body.position());
    return true;
}

void CharacterState::applyJournal(const Journal& journal, double serverTime) {
    if (journal.operation == kResult) {
        applyResult(journal.resultCode);
        return;
    }
    const bool delta = journal.operation == kDelta;
    if (delta && !journalLoaded) {
        report(kDeltaBeforeFull);
        return;
    }
    if (!delta) {
        journalState = kJournalComplete;
        journalMark = 0;
        journalBase = questTableVersion;
        for (const char* waiting : kWaitingTexts) {
            if (statusText == waiting) statusText.clear();
        }
        questOrder.clear();
        quests.clear();
        questNpcs.clear();
        recentProgress.clear();
        completedQuests.clear();
        journalLoaded = true;
    }
    applyRows(journal.rows, delta, serverTime);
}

void CharacterState::applyResult(int code) {
    if (code == 0) {
        statusText.clear();
    } else {
        setStatusText(resultText(code));
    }
    ++revision;
}

void CharacterState::applyRows(const std::vector<QuestJournalRow>& rows, bool delta, double serverTime) {
    for (const QuestJournalRow& row : rows) {
        const auto known = quests.find(row.questId);
        const QuestJournalRow before = known != quests.end() ? known->second : QuestJournalRow{};
        const bool wasActive = isActive(before.state);
        if (delta && wasActive && known != quests.end()) noteProgress(before, row, serverTime);

        quests[row.questId] = row;
        placeInOrder(row.questId, row.state);
        questNpcs[row.questId] = row.secondId;

        if (delta) {
            if (wasActive && row.state == 2) {
                if (completedQuests.size() < kMaxListedQuests) completedQuests.push_back(row);
            } else if (!wasActive && isActive(row.state)) {
                ++startedCount;
                if (newQuests.size() < kMaxListedQuests) newQuests.push_back(row);
            }
        }
        if (isActive(row.state)) trackedQuests.insert(row.questId);
    }

    std::erase_if(trackedQuests, [this](std::int32_t questId) {
        const auto stored = quests.find(questId);
        return stored == quests.end() || !isActive(stored->second.state);
    });
    for (const QuestJournalRow& row : rows) {
        if (isActive(row.state)) trackedQuests.insert(row.questId);
    }
    ++revision;
}

void CharacterState::noteProgress(const QuestJournalRow& before, const QuestJournalRow& after, double serverTime) {
    for (std::size_t i = 0; i < QuestJournalRow::kCounters; ++i) {
        if (after.counters[i] <= before.counters[i]) continue;
        const auto counter = static_cast<std::int32_t>(i + 1);
        std::erase_if(recentProgress, [&](const QuestProgress& entry) {
            return entry.questId == after.questId && entry.counter == counter;
        });
        if (recentProgress.size() >= kMaxRecentProgress) recentProgress.pop_front();
        recentProgress.push_back({after.questId, counter, after.counters[i], serverTime});
    }
}

void CharacterState::placeInOrder(std::int32_t questId, std::int32_t state) {
    std::erase(questOrder, questId);
    // After every quest of the same or a lower state: a quest that changes
    // state goes to the end of its new group.
    const auto place = std::upper_bound(questOrder.begin(), questOrder.end(), state,
                                        [this](std::int32_t value, std::int32_t id) {
                                            return value < quests.at(id).state;
                                        });
    questOrder.insert(place, questId);
}

}  // namespace qv::core
