#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "protocol/feature/friend_entry.h"
#include "protocol/feature/send_function.h"

namespace qv::core {

struct Snapshot;
struct StateServices;

namespace protocol {
class Reader;
}

// One quest of the quest journal.
struct QuestJournalRow {
    static constexpr std::size_t kCounters = 5;

    std::int32_t questId = 0;
    std::int32_t secondId = 0;
    std::int32_t state = 0;   // 0 to 5; 1 and 3 are active, 2 completed
    std::array<std::int32_t, kCounters> counters{};
};

// A journal counter that grew, for the progress toasts.
struct QuestProgress {
    std::int32_t questId = 0;
    std::int32_t counter = 0;   // 1 to 5
    std::int32_t value = 0;
    double time = 0.0;          // server seconds
};

// A quest of the special quest list (the list the journal replaces).
struct SpecialQuest {
    std::uint8_t state = 0;
    std::array<std::uint16_t, 4> killCounters{};
};

// The social and quest data of the own character that the character panel
// and the quest windows show: the clan notice and its pending edit, the
// friend list, the clan data, the special quest list and the quest journal.
// Every field is guarded by `mutex`, which `accept` holds throughout.
class CharacterState {
public:
    static constexpr std::uint8_t kNoticeEditPending = 0x50;
    static constexpr std::size_t kMaxListedQuests = 512;
    static constexpr std::size_t kMaxRecentProgress = 16;
    static constexpr std::size_t kMaxFriends = 24;

    explicit CharacterState(SendFunction sendFunction);

    // Takes the clan role, friend list, clan data, special quest and journal
    // packets. A readable clan notice is applied but left for the clan panel
    // too (false, reader where it was). Malformed bodies are reported through
    // `notice` and the status line and consumed; nothing of them is applied.
    bool accept(int opcode, protocol::Reader& reader, Snapshot& snapshot, double serverTime);

    // The status line, posted in red as well.
    void setStatusText(const std::string& text);

    // The list readers: each parses its whole body before it replaces
    // anything, and throws ProtocolError on a malformed one.
    void readFriends(protocol::Reader& reader);
    void readClanData(protocol::Reader& reader, Snapshot& snapshot, double serverTime);
    void readSpecialQuests(protocol::Reader& reader);
    // Quest table of the new journal; true when it changed.
    bool readQuestTable(protocol::Reader& reader);

    const StateServices* services;
    std::function<void(const std::string&)> notice = [](const std::string&) {};
    std::function<void(std::int32_t characterId, std::int32_t role)> roleChanged = [](std::int32_t, std::int32_t) {};

    // Quest journal.
    std::vector<std::int32_t> questOrder;   // quest ids ordered by state
    std::unordered_map<std::int32_t, QuestJournalRow> quests;
    bool journalLoaded = false;
    std::unordered_map<std::int32_t, std::int32_t> questNpcs;
    std::vector<QuestJournalRow> newQuests;
    std::vector<QuestJournalRow> completedQuests;
    std::int32_t journalState = 0;
    std::int32_t journalMark = 0;
    std::int64_t journalBase = 0;
    bool questAnswered = false;
    std::deque<QuestProgress> recentProgress;
    std::set<std::int32_t> trackedQuests;
    std::int64_t startedCount = 0;
    std::int64_t questTableVersion = 0;

    // Special quest list.
    std::map<std::uint16_t, SpecialQuest> specialQuests;
    std::uint32_t specialQuestValue = 0;

    // Friends and clan data.
    std::vector<protocol::FriendEntry> friends;
    bool friendsLoaded = false;
    bool friendsInvalid = false;
    std::int32_t pendingFriendRequest = 0;
    bool clanDataInvalid = false;
    std::int32_t pendingClanRequest = 0;
    bool lastRequestFailed = false;

    // Clan notice and role.
    bool roleChangePending = false;
    std::uint8_t noticeEditKind = 0;
    std::int32_t noticeEditClan = 0;
    std::string noticeEditText;
    std::string clanNotice;

    std::string statusText;
    std::uint64_t revision = 0;
    mutable std::recursive_mutex mutex;
    SendFunction send;

private:
    struct Journal;

    bool acceptClanNotice(protocol::Reader& reader, Snapshot& snapshot);
    bool acceptClanRole(protocol::Reader& reader, Snapshot& snapshot);
    bool acceptList(int opcode, protocol::Reader& reader, Snapshot& snapshot, double serverTime);
    bool acceptJournal(protocol::Reader& reader, double serverTime);
    void applyJournal(const Journal& journal, double serverTime);
    void applyResult(int code);
    void applyRows(const std::vector<QuestJournalRow>& rows, bool delta, double serverTime);
    void noteProgress(const QuestJournalRow& before, const QuestJournalRow& after, double serverTime);
    void placeInOrder(std::int32_t questId, std::int32_t state);
    void report(const std::string& text) const;
};

}  // namespace qv::core
