#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/snapshot/snapshot.h"
#include "protocol/wire/reader.h"
#include "protocol/wire/writer.h"
#include "session/character/character_state.h"
#include "session/gamelog/game_log.h"
#include "session/services/state_services.h"

namespace qv::core {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::uint32_t kRed = 0xFFFF3B3Bu;

struct RowSpec {
    std::uint32_t questId;
    std::uint8_t state;
    std::array<std::uint32_t, 5> counters{};
};

Bytes journal(std::uint8_t operation, const std::vector<RowSpec>& rows) {
    protocol::Writer writer;
    writer.u8(0xE9).u8(0xFD).u8(1).u8(operation).u16(static_cast<std::uint16_t>(rows.size()));
    for (const RowSpec& row : rows) {
        writer.u32(row.questId).u32(row.questId + 1000).u8(row.state);
        for (std::uint32_t counter : row.counters) writer.u32(counter);
    }
    return writer.take();
}

Bytes full(const std::vector<RowSpec>& rows) { return journal(0, rows); }
Bytes delta(const std::vector<RowSpec>& rows) { return journal(1, rows); }

Bytes result(std::uint8_t code) {
    protocol::Writer writer;
    writer.u8(0xE9).u8(0xFD).u8(1).u8(2).u32(0xDEADBEEF).u8(code);
    return writer.take();
}

class QuestJournalTest : public ::testing::Test {
protected:
    QuestJournalTest() : character([](const Bytes&) {}) {
        services.log = &log;
        character.services = &services;
        character.notice = [this](const std::string& text) { notices.push_back(text); };
    }

    bool offer(Bytes packet, double serverTime = 50.0, std::uint64_t* end = nullptr) {
        protocol::Reader reader(std::move(packet));
        const bool taken = character.accept(reader.u8(), reader, snapshot, serverTime);
        if (end != nullptr) *end = reader.position();
        return taken;
    }

    GameLog log;
    StateServices services;
    std::vector<std::string> notices;
    Snapshot snapshot;
    CharacterState character;
};

TEST_F(QuestJournalTest, FullJournalReplacesTheRowsAndTracksActiveQuests) {
    character.statusText = "Loading special quest info…";
    character.recentProgress.push_back({1, 1, 1, 1.0});
    character.newQuests.push_back({});
    ASSERT_TRUE(offer(full({{30, 2}, {10, 1, {4, 0, 0, 0, 0}}, {20, 3}, {40, 1}, {50, 0}})));
    EXPECT_TRUE(character.journalLoaded);
    EXPECT_TRUE(character.questAnswered);
    EXPECT_EQ(character.journalState, 2);
    EXPECT_TRUE(character.statusText.empty());
    EXPECT_TRUE(character.recentProgress.empty());
    EXPECT_EQ(character.newQuests.size(), 1u);
    EXPECT_EQ(character.questOrder, (std::vector<std::int32_t>{50, 10, 40, 30, 20}));
    EXPECT_EQ(character.quests.at(10).counters[0], 4);
    EXPECT_EQ(character.questNpcs.at(20), 1020);
    EXPECT_EQ(character.trackedQuests, (std::set<std::int32_t>{10, 20, 40}));
    EXPECT_EQ(character.startedCount, 0);
    EXPECT_EQ(character.revision, 1u);
    EXPECT_TRUE(notices.empty());

    // A second full journal starts over.
    ASSERT_TRUE(offer(full({{20, 2}})));
    EXPECT_EQ(character.questOrder, (std::vector<std::int32_t>{20}));
    EXPECT_TRUE(character.trackedQuests.empty());
}

TEST_F(QuestJournalTest, DeltaBeforeTheFullJournalIsIgnored) {
    std::uint64_t end = 0;
    const Bytes packet = delta({{10, 1}});
    EXPECT_TRUE(offer(packet, 50.0, &end));
    EXPECT_EQ(end, packet.size());
    EXPECT_EQ(notices, (std::vector<std::string>{"NEW quest delta before full state; previous journal retained."}));
    EXPECT_TRUE(character.quests.empty());
    EXPECT_TRUE(character.questAnswered);
    EXPECT_EQ(character.revision, 0u);
}

TEST_F(QuestJournalTest, DeltaRecordsProgressStartsAndCompletions) {
    ASSERT_TRUE(offer(full({{10, 1, {0, 0, 2, 0, 0}}, {20, 3}, {30, 0}})));
    ASSERT_TRUE(offer(delta({{10, 1, {0, 0, 3, 0, 0}}, {20, 2}, {30, 1}, {40, 3}}), 61.5));

    ASSERT_EQ(character.recentProgress.size(), 1u);
    const QuestProgress& progress = character.recentProgress.front();
    EXPECT_EQ(progress.questId, 10);
    EXPECT_EQ(progress.counter, 3);
    EXPECT_EQ(progress.value, 3);
    EXPECT_EQ(progress.time, 61.5);
    ASSERT_EQ(character.completedQuests.size(), 1u);
    EXPECT_EQ(character.completedQuests[0].questId, 20);
    ASSERT_EQ(character.newQuests.size(), 2u);
    EXPECT_EQ(character.newQuests[0].questId, 30);
    EXPECT_EQ(character.newQuests[1].questId, 40);
    EXPECT_EQ(character.startedCount, 2);
    EXPECT_EQ(character.trackedQuests, (std::set<std::int32_t>{10, 30, 40}));
    EXPECT_EQ(character.questOrder, (std::vector<std::int32_t>{10, 30, 20, 40}));
    EXPECT_EQ(character.revision, 2u);
}

TEST_F(QuestJournalTest, RecentProgressKeepsTheLatestSixteen) {
    std::vector<RowSpec> quests;
    for (std::uint32_t id = 1; id <= 17; ++id) quests.push_back({id, 1});
    ASSERT_TRUE(offer(full(quests)));
    for (std::uint32_t id = 1; id <= 17; ++id) {
        ASSERT_TRUE(offer(delta({{id, 1, {0, 0, 1, 0, 0}}}), 100.0 + id));
    }
    ASSERT_EQ(character.recentProgress.size(), 16u);
    EXPECT_EQ(character.recentProgress.front().questId, 2);
    EXPECT_EQ(character.recentProgress.back().questId, 17);

    // The same counter growing again replaces its entry.
    ASSERT_TRUE(offer(delta({{5, 1, {0, 0, 2, 0, 0}}}), 200.0));
    EXPECT_EQ(character.recentProgress.size(), 16u);
    EXPECT_EQ(character.recentProgress.back().questId, 5);
    EXPECT_EQ(character.recentProgress.back().value, 2);
    EXPECT_EQ(character.recentProgress.front().questId, 2);
}

TEST_F(QuestJournalTest, ListsOfNewAndCompletedQuestsAreCapped) {
    ASSERT_TRUE(offer(full({})));
    character.newQuests.resize(CharacterState::kMaxListedQuests);
    ASSERT_TRUE(offer(delta({{7, 1}})));
    EXPECT_EQ(character.newQuests.size(), CharacterState::kMaxListedQuests);
    EXPECT_EQ(character.startedCount, 1);
    EXPECT_TRUE(character.trackedQuests.contains(7));
}

TEST_F(QuestJournalTest, Results) {
    struct Case {
        std::uint8_t code;
        const char* text;
    };
    const Case cases[] = {
        {2, "The quest requirements are not complete yet"},
        {3, "Not enough space/weight, or invalid choice, for the reward"},
        {4, "The quest was already turned in"},
        {9, "The quest action could not complete"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(offer(result(c.code)));
        EXPECT_EQ(character.statusText, c.text);
        EXPECT_EQ(log.lines().back().text, c.text);
        EXPECT_EQ(log.lines().back().colour, kRed);
    }
    EXPECT_TRUE(offer(result(0)));
    EXPECT_TRUE(character.statusText.empty());
    EXPECT_EQ(log.size(), 4u);
    EXPECT_EQ(character.revision, 5u);
}

TEST_F(QuestJournalTest, QuestTableIsTakenWithoutAChange) {
    std::uint64_t end = 0;
    EXPECT_TRUE(offer({0xE9, 0xFD, 2, 3, 1, 2, 3, 4}, 1.0, &end));
    EXPECT_EQ(end, 8u);
    EXPECT_EQ(character.revision, 0u);
    EXPECT_TRUE(notices.empty());
}

TEST_F(QuestJournalTest, MalformedRepliesAreReportedAndChangeNothing) {
    ASSERT_TRUE(offer(full({{10, 1, {5, 0, 0, 0, 0}}})));
    Bytes oneLonger = full({{11, 1}});
    oneLonger.push_back(0);
    Bytes countTooHigh = full({});
    countTooHigh[4] = 0x01;
    countTooHigh[5] = 0x10;   // 4,097 rows
    struct Case {
        Bytes packet;
        const char* text;
    };
    const Case cases[] = {
        {std::move(countTooHigh), "NEW quest rows"},
        {std::move(oneLonger), "NEW quest rows"},
        {delta({{0, 1}}), "NEW quest row"},
        {delta({{0x80000000u, 1}}), "NEW quest row"},
        {delta({{11, 6}}), "NEW quest row"},
        {delta({{10, 1, {6, 0, 0, 0, 0x80000000u}}}), "NEW quest count"},
        {{0xE9, 0xFD, 1, 3}, "NEW quest operation"},
        {{0xE9, 0xFD, 2, 0}, "NEW quest version"},
        {{0xE9, 0xFD, 3, 3}, "NEW quest version"},
        {{0xE9, 0xFD, 1, 2, 0, 0, 0, 0}, "Eksik protokol paketi."},
        {{0xE9, 0xFD, 1}, "Eksik protokol paketi."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        notices.clear();
        std::uint64_t end = 0;
        EXPECT_TRUE(offer(c.packet, 50.0, &end));
        EXPECT_EQ(end, c.packet.size());
        EXPECT_EQ(notices, (std::vector<std::string>{c.text}));
        EXPECT_EQ(character.revision, 1u);
        EXPECT_EQ(character.quests.size(), 1u);
        EXPECT_EQ(character.quests.at(10).counters[0], 5);
        EXPECT_TRUE(character.recentProgress.empty());
        EXPECT_EQ(character.startedCount, 0);
    }
    EXPECT_EQ(log.size(), 0u);
}

TEST_F(QuestJournalTest, FourThousandNinetySixRowsAreAccepted) {
    std::vector<RowSpec> rows;
    for (std::uint32_t id = 1; id <= 4096; ++id) rows.push_back({id, static_cast<std::uint8_t>(id % 4)});
    ASSERT_TRUE(offer(full(rows)));
    EXPECT_EQ(character.quests.size(), 4096u);
    EXPECT_EQ(character.questOrder.size(), 4096u);
    EXPECT_EQ(character.quests.at(character.questOrder.front()).state, 0);
    EXPECT_EQ(character.quests.at(character.questOrder.back()).state, 3);
    EXPECT_EQ(character.trackedQuests.size(), 2048u);
}

}  // namespace
}  // namespace qv::core
