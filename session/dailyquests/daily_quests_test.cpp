#include "session/dailyquests/daily_quests.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/packets/packet_checks.h"
#include "protocol/wire/reader.h"
#include "protocol/wire/writer.h"

namespace qv::core {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Counts = std::array<std::int32_t, 4>;

struct Definition {
    std::uint8_t id = 1;
    std::uint8_t repeat = 2;
    std::uint8_t type = 0;
    std::array<std::uint16_t, 4> targets{7, 0, 0, 0};
    std::array<std::uint16_t, 4> required{1, 0, 0, 0};
    std::uint32_t resetHours = 0;
    std::string title = "Kurt avı";
};

void writeDefinition(protocol::Writer& writer, const Definition& d) {
    writer.u8(d.id).u8(d.repeat).u8(d.type);
    for (std::size_t i = 0; i < 4; ++i) writer.u16(d.targets[i]).u16(d.required[i]).u32(100 + i).u32(200 + i);
    writer.u8(11).u32(d.resetHours).u8(12).u8(13).writeString16(d.title).u8(14);
}

Bytes definitions(const std::vector<Definition>& list, int declared = -1) {
    protocol::Writer writer;
    writer.u8(0xE9).u8(0xD3).u8(0).u16(static_cast<std::uint16_t>(declared < 0 ? list.size() : declared));
    for (const Definition& d : list) writeDefinition(writer, d);
    return writer.take();
}

struct ProgressRow {
    std::uint8_t id;
    std::uint8_t status;
    std::array<std::uint16_t, 4> progress;
    std::uint32_t seconds;
};

Bytes progress(const std::vector<ProgressRow>& rows, int declared = -1) {
    protocol::Writer writer;
    writer.u8(0xE9).u8(0xD3).u8(1).u16(static_cast<std::uint16_t>(declared < 0 ? rows.size() : declared));
    for (const ProgressRow& row : rows) {
        writer.u8(row.id).u8(row.status);
        for (std::uint16_t count : row.progress) writer.u16(count);
        writer.u32(row.seconds);
    }
    return writer.take();
}

Bytes kill(std::uint8_t id, std::uint16_t target) {
    protocol::Writer writer;
    writer.u8(0xE9).u8(0xD3).u8(2).u8(id).u16(target);
    return writer.take();
}

using qv::testing::expectRobust;

class DailyQuestsTest : public ::testing::Test {
protected:
    bool offer(Bytes packet, double serverTime = 1000.0) {
        protocol::Reader reader(std::move(packet));
        const int opcode = reader.u8();
        const bool taken = quests.accept(opcode, reader, serverTime);
        left = reader.remaining();
        return taken;
    }

    const DailyQuest& quest(std::int32_t id) {
        const DailyQuest* found = quests.find(id);
        EXPECT_NE(found, nullptr);
        return *found;
    }

    DailyQuests quests{nullptr};
    std::uint64_t left = 0;
};

TEST_F(DailyQuestsTest, DefinitionsAreReadWhole) {
    Definition d;
    d.id = 9;
    d.repeat = 1;
    d.type = 2;
    d.targets = {7, 8, 0, 0};
    d.required = {3, 4, 0, 0};
    d.resetHours = 24;
    quests.statusText = "loading";
    ASSERT_TRUE(offer(definitions({d, Definition{}})));
    EXPECT_EQ(left, 0u);
    ASSERT_EQ(quests.quests.size(), 2u);
    const DailyQuest& q = quest(9);
    EXPECT_EQ(q.repeat, 1);
    EXPECT_EQ(q.type, 2);
    EXPECT_EQ(q.valueA, 11);
    EXPECT_EQ(q.valueB, 12);
    EXPECT_EQ(q.valueC, 13);
    EXPECT_EQ(q.valueD, 14);
    EXPECT_EQ(q.resetHours, 24);
    EXPECT_EQ(q.title, "Kurt avı");
    EXPECT_EQ(q.status, DailyQuest::kRunning);
    EXPECT_EQ(q.targetId, (Counts{7, 8, 0, 0}));
    EXPECT_EQ(q.required, (Counts{3, 4, 0, 0}));
    EXPECT_EQ(q.rewardA[3], 103);
    EXPECT_EQ(q.rewardB[0], 200);
    EXPECT_EQ(quests.quests[1].id, 1);
    EXPECT_TRUE(quests.definitionsLoaded);
    EXPECT_EQ(quests.statusText, "");
    EXPECT_EQ(quests.revision, 1);
}

TEST_F(DailyQuestsTest, ListLimits) {
    std::vector<Definition> many(255);
    for (std::size_t i = 0; i < many.size(); ++i) many[i].id = static_cast<std::uint8_t>(i);
    ASSERT_TRUE(offer(definitions(many)));
    EXPECT_EQ(quests.quests.size(), 255u);

    // 256 is refused from the count alone, before any definition is read.
    QV_EXPECT_PROTOCOL_ERROR(offer(definitions({}, 256)), "Daily Quest list limit", 0);
    QV_EXPECT_PROTOCOL_ERROR(offer(definitions({}, 0xFFFF)), "Daily Quest list limit", 0);
    QV_EXPECT_PROTOCOL_ERROR(offer(definitions({Definition{}}, 200)), "Eksik protokol paketi.", 0);
    QV_EXPECT_PROTOCOL_ERROR(offer(progress({}, 256)), "Daily Quest progress limit", 0);
    QV_EXPECT_PROTOCOL_ERROR(offer(progress({}, 3)), "Eksik protokol paketi.", 0);
    EXPECT_EQ(quests.quests.size(), 255u);
    EXPECT_EQ(quests.revision, 1);
}

TEST_F(DailyQuestsTest, RefusedListsKeepWhatWasThere) {
    Definition badRepeat;
    badRepeat.id = 2;
    badRepeat.repeat = 3;
    Definition badType;
    badType.id = 2;
    badType.type = 3;
    Bytes trailing = definitions({Definition{}});
    trailing.push_back(0);
    const char* oneByteMore = "0xE9 paketinde 1 ek byte var; bu alanlar henüz çözümlenmedi.";
    const struct {
        const char* name;
        Bytes packet;
        const char* error;
    } cases[] = {
        {"repeat 3", definitions({Definition{}, badRepeat}), "Daily Quest definition"},
        {"type 3", definitions({badType}), "Daily Quest definition"},
        {"same id twice", definitions({Definition{}, Definition{}}), "Daily Quest definition"},
        {"trailing byte", trailing, oneByteMore},
        {"status 3", progress({{1, 3, {0, 0, 0, 0}, 0}}), "Daily Quest durumu"},
        {"progress id twice", progress({{1, 2, {0, 0, 0, 0}, 0}, {1, 2, {0, 0, 0, 0}, 0}}), "Daily Quest durumu"},
        {"kill with a byte more", Bytes{0xE9, 0xD3, 2, 1, 7, 0, 0}, oneByteMore},
        {"reset with a byte", Bytes{0xE9, 0xD3, 4, 0}, oneByteMore},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DailyQuests state(nullptr);
        Definition kept;
        kept.id = 40;
        protocol::Reader setup(definitions({kept}));
        setup.u8();
        ASSERT_TRUE(state.accept(0xE9, setup, 1.0));
        protocol::Reader rows(progress({{40, 2, {0, 0, 0, 0}, 0}}));
        rows.u8();
        ASSERT_TRUE(state.accept(0xE9, rows, 1.0));
        state.statusText = "kept";
        protocol::Reader reader(Bytes(c.packet));
        reader.u8();
        QV_EXPECT_PROTOCOL_ERROR(state.accept(0xE9, reader, 1.0), c.error, 0);
        ASSERT_EQ(state.quests.size(), 1u);
        EXPECT_EQ(state.quests[0].id, 40);
        EXPECT_EQ(state.progressById.size(), 1u);
        EXPECT_EQ(state.statusText, "kept");
        EXPECT_EQ(state.revision, 2);
        EXPECT_EQ(state.resetCount, 0);
    }
}

TEST_F(DailyQuestsTest, ProgressListReplacesRowsAndUpdatesListedQuests) {
    Definition a;
    a.id = 1;
    Definition b;
    b.id = 2;
    ASSERT_TRUE(offer(definitions({a, b})));
    ASSERT_TRUE(offer(progress({{1, 0, {1, 0, 0, 0}, 30}, {2, 1, {1, 0, 0, 0}, 0}}), 500.0));
    EXPECT_EQ(quest(1).status, DailyQuest::kWaiting);
    EXPECT_EQ(quest(1).nextTime, 530.0);
    EXPECT_EQ(quest(2).status, DailyQuest::kCompleted);

    ASSERT_TRUE(offer(progress({{1, 2, {0, 0, 0, 0}, 0}}), 600.0));
    EXPECT_EQ(quest(1).status, DailyQuest::kRunning);
    EXPECT_EQ(quest(2).status, DailyQuest::kCompleted);  // left as it was
    EXPECT_FALSE(quests.progressById.contains(2));

    // A new definition list picks up the stored progress.
    ASSERT_TRUE(offer(progress({{2, 0, {0, 0, 0, 0}, 9}}), 700.0));
    ASSERT_TRUE(offer(definitions({b})));
    EXPECT_EQ(quest(2).status, DailyQuest::kWaiting);
    EXPECT_EQ(quest(2).nextTime, 709.0);
}

TEST_F(DailyQuestsTest, KillCountsOnTheFirstOpenTargetOfThatId) {
    Definition d;
    d.id = 3;
    d.repeat = 2;
    d.targets = {7, 8, 7, 0};
    d.required = {1, 1, 2, 0};
    ASSERT_TRUE(offer(definitions({d})));
    ASSERT_TRUE(offer(kill(3, 7)));
    EXPECT_EQ(quest(3).progress, (Counts{1, 0, 0, 0}));
    ASSERT_TRUE(offer(kill(3, 7)));  // target 1 is full
    EXPECT_EQ(quest(3).progress, (Counts{1, 0, 1, 0}));
    ASSERT_TRUE(offer(kill(3, 9)));  // nobody hunts it: still stored
    EXPECT_EQ(quests.progressById.at(3).progress, (Counts{1, 0, 1, 0}));
    ASSERT_TRUE(offer(kill(3, 7)));
    ASSERT_TRUE(offer(kill(3, 8)));
    EXPECT_EQ(quest(3).status, DailyQuest::kCompleted);
    EXPECT_EQ(quest(3).progress, (Counts{1, 1, 2, 0}));
    const std::int32_t revision = quests.revision;
    ASSERT_TRUE(offer(kill(3, 7)));  // completed for good
    ASSERT_TRUE(offer(kill(99, 7)));  // unknown quest
    EXPECT_EQ(quest(3).progress, (Counts{1, 1, 2, 0}));
    EXPECT_EQ(quests.revision, revision + 2);
}

TEST_F(DailyQuestsTest, RepeatingQuestsRestart) {
    Definition daily;
    daily.id = 5;
    daily.repeat = 1;
    daily.resetHours = 2;
    Definition endless;
    endless.id = 6;
    endless.repeat = 0;
    ASSERT_TRUE(offer(definitions({daily, endless})));

    ASSERT_TRUE(offer(kill(5, 7), 1000.0));
    EXPECT_EQ(quest(5).status, DailyQuest::kWaiting);
    EXPECT_EQ(quest(5).nextTime, 1000.0 + 7200.0);
    EXPECT_EQ(quests.progressById.at(5).status, DailyQuest::kWaiting);

    ASSERT_TRUE(offer(kill(5, 7), 8199.5));  // half a second left still counts as waiting
    EXPECT_EQ(quest(5).status, DailyQuest::kWaiting);
    EXPECT_EQ(quest(5).progress, (Counts{0, 0, 0, 0}));

    Definition twoKills = daily;
    twoKills.required = {2, 0, 0, 0};
    ASSERT_TRUE(offer(definitions({twoKills, endless})));
    ASSERT_TRUE(offer(kill(5, 7), 8200.0));  // restarts and counts this kill
    EXPECT_EQ(quest(5).status, DailyQuest::kRunning);
    EXPECT_EQ(quest(5).progress, (Counts{1, 0, 0, 0}));

    ASSERT_TRUE(offer(kill(6, 7)));
    EXPECT_EQ(quest(6).status, DailyQuest::kRunning);
    EXPECT_EQ(quest(6).progress, (Counts{0, 0, 0, 0}));
    EXPECT_EQ(quest(6).nextTime, 0.0);
}

TEST_F(DailyQuestsTest, ResetAndOtherKinds) {
    ASSERT_TRUE(offer(Bytes{0xE9, 0xD3, 4}));
    EXPECT_EQ(quests.resetCount, 1);
    EXPECT_EQ(quests.revision, 1);
    ASSERT_TRUE(offer(Bytes{0xE9, 0xD3, 3, 1, 2, 3}));
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(quests.revision, 1);
    for (Bytes packet : {Bytes{0xE9}, Bytes{0xE9, 0xD4, 4}, Bytes{0xE8, 0xD3, 4}}) {
        EXPECT_FALSE(offer(std::move(packet)));
    }
    EXPECT_EQ(quests.resetCount, 1);
}

TEST(DailyQuestsRobustTest, DamagedMessagesFailCleanly) {
    Definition second;
    second.id = 2;
    second.repeat = 1;
    const auto onQuests = [&second](Bytes packet) {
        DailyQuests state(nullptr);
        protocol::Reader setup(definitions({Definition{}, second}));
        setup.u8();
        state.accept(0xE9, setup, 1.0);
        protocol::Reader reader(std::move(packet));
        const int opcode = reader.u8();
        state.accept(opcode, reader, 2.0);
    };
    for (const Bytes& good : {definitions({Definition{}, second}), progress({{1, 2, {1, 0, 0, 0}, 5}, {2, 0, {}, 9}}),
                              kill(1, 7)}) {
        expectRobust(good, onQuests);
    }
}

}  // namespace
}  // namespace qv::core
