#include "session/battlepass/battle_pass_state.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/snapshot/player.h"
#include "core/snapshot/snapshot.h"
#include "session/services/reply_seed_test_support.h"
#include "testing/packets/packet_checks.h"
#include "protocol/wire/reader.h"
#include "protocol/wire/writer.h"
#include "testing/support/seeds.h"

namespace qv::core {
namespace {

// Numbers the fuzz seeds the tests' packets leave behind.
int nextSeed = 0;

using protocol::Writer;

constexpr std::uint32_t kRequest = 41;

struct Header {
    std::uint8_t version = 1;
    std::uint8_t operation = 0;
    std::uint16_t characterId = 42;
    std::uint16_t zone = 21;
    std::string name = "Ay\xFE" "e";   // server code page
    std::uint32_t requestId = kRequest;
};

struct RewardRow {
    std::uint16_t level;
    std::uint8_t track;
    std::uint32_t itemId = 391010000;
    std::uint16_t count = 1;
    std::uint8_t flag = 0;
};

struct TaskRow {
    std::uint32_t id;
    std::uint8_t kind = 1;
    std::uint8_t category = 2;
    std::uint32_t target = 10;
    std::uint32_t points = 5;
    std::uint32_t progress = 3;
    std::uint8_t done = 0;
    std::string text = "G\xF6rev";
};

struct BonusRow {
    std::uint8_t kind = 2;
    std::string text = "EXP";
    std::uint16_t value = 10;
};

struct DurationRow {
    std::uint16_t level;
    std::uint8_t track;
    std::uint32_t hours;
};

// A two-level season with a task, a bonus and a duration trailer.
struct Season {
    std::uint32_t start = 100;
    std::uint32_t valueB = 7;
    std::uint32_t seasonId = 3;
    std::uint32_t end = 200;
    std::uint16_t levels = 2;
    std::uint32_t pointsPerLevel = 50;
    std::uint32_t points = 60;
    std::uint32_t valueH = 9;
    std::uint32_t hours = 720;
    std::string name = "Sezon";
    std::vector<RewardRow> rewards{{1, 0}, {1, 1}, {2, 0}, {2, 1, 391010000, 9999, 1}};
    std::vector<TaskRow> tasks{{11}};
    std::vector<BonusRow> bonuses{{}};
    bool trailer = true;
    std::uint8_t trailerMarker = 0x44;
    std::uint8_t trailerVersion = 1;
    std::vector<DurationRow> durations{{1, 0, 24}, {1, 1, 48}, {2, 0, 0}, {2, 1, 8760}};
};

Writer header(const Header& h) {
    Writer writer;
    writer.u8(0xE9).u8(0x9B).u8(h.version).u8(h.operation).u16(h.characterId).u16(h.zone);
    writer.writeString16(h.name).u32(h.requestId);
    return writer;
}

Writer seasonReply(const Season& s, Header h = {}) {
    Writer writer = header(h);
    if (h.operation == 3) writer.u32(500);
    writer.u32(s.start).u32(s.valueB).u32(s.seasonId).u32(s.end).u16(s.levels).u32(s.pointsPerLevel);
    writer.u32(s.points).u32(s.valueH).u32(s.hours).writeString16(s.name);
    writer.u16(static_cast<std::uint16_t>(s.rewards.size()));
    for (const RewardRow& r : s.rewards) writer.u16(r.level).u8(r.track).u32(r.itemId).u16(r.count).u8(r.flag);
    writer.u8(static_cast<std::uint8_t>(s.tasks.size()));
    for (const TaskRow& t : s.tasks) {
        writer.u32(t.id).u8(t.kind).u8(t.category).u32(t.target).u32(t.points).u32(t.progress).u8(t.done);
        writer.writeString16(t.text);
    }
    writer.u8(static_cast<std::uint8_t>(s.bonuses.size()));
    for (const BonusRow& b : s.bonuses) writer.u8(b.kind).writeString16(b.text).u16(b.value);
    if (s.trailer) {
        writer.u8(s.trailerMarker).u8(s.trailerVersion).u16(static_cast<std::uint16_t>(s.durations.size()));
        for (const DurationRow& d : s.durations) writer.u16(d.level).u8(d.track).u32(d.hours);
    }
    return writer;
}

Writer resultReply(std::uint8_t code, std::uint32_t requestId = kRequest) {
    Header h;
    h.operation = 2;
    h.requestId = requestId;
    Writer writer = header(h);
    writer.u8(code);
    return writer;
}

struct PeerRow {
    std::uint16_t id;
    std::uint32_t value;
    std::string name;
    std::uint32_t second = 0;
    std::uint16_t level = 0;
};

Writer peerReply(std::uint8_t operation, std::uint32_t ownValue, const std::vector<PeerRow>& rows) {
    Header h;
    h.operation = operation;
    Writer writer = header(h);
    writer.u32(ownValue).u8(static_cast<std::uint8_t>(rows.size()));
    for (const PeerRow& p : rows) {
        writer.u16(p.id).u32(p.value).writeString16(p.name);
        if (operation == 4) writer.u32(p.second).u16(p.level);
    }
    return writer;
}

std::shared_ptr<const Player> player(std::int32_t id, const std::string& name) {
    auto made = std::make_shared<Player>();
    made->id = id;
    made->name = name;
    return made;
}

class BattlePassStateTest : public ::testing::Test {
protected:
    BattlePassStateTest() : state([this](const std::vector<std::uint8_t>& bytes) { sent.push_back(bytes); }) {
        snapshot.inWorld = true;
        snapshot.id = 42;
        snapshot.zone = 21;
        snapshot.name = "Ay\u015Fe";
    }

    bool offer(Writer writer, double serverTime = 500.0) {
        std::vector<std::uint8_t> bytes = writer.take();
        test::seedReply("feature_replies_a", "battlepass-" + std::to_string(nextSeed++), 3, bytes);
        protocol::Reader reader(std::move(bytes));
        const int opcode = reader.u8();
        return state.accept(opcode, reader, snapshot, serverTime);
    }

    std::vector<std::vector<std::uint8_t>> sent;
    BattlePassState state;
    Snapshot snapshot;
};

TEST_F(BattlePassStateTest, OpenReplyLoadsTheSeasonAndAsksForTheFollowUp) {
    state.pendingOpen = kRequest;
    state.season.firstFlag = true;
    state.season.statusText = "kept";
    state.season.revision = 6;
    ASSERT_TRUE(offer(seasonReply(Season{})));

    const BattlePassSeason& season = state.season;
    EXPECT_TRUE(season.loaded);
    EXPECT_TRUE(season.firstFlag);
    EXPECT_EQ(season.statusText, "kept");
    EXPECT_EQ(season.revision, 7);
    EXPECT_DOUBLE_EQ(season.loadedAt, 500.0);
    EXPECT_EQ(season.seasonId, 3u);
    EXPECT_EQ(season.levelCount, 2);
    EXPECT_EQ(season.name, "Sezon");
    ASSERT_EQ(season.rewards.size(), 4u);
    EXPECT_EQ(season.rewards[3].count, 9999);
    EXPECT_EQ(season.rewards[3].durationHours, 8760);
    EXPECT_EQ(season.rewards[1].durationHours, 48);
    ASSERT_EQ(season.tasks.size(), 1u);
    EXPECT_EQ(season.tasks[0].description, "G\u00F6rev");
    ASSERT_EQ(season.bonuses.size(), 1u);
    EXPECT_EQ(state.pendingOpen, 0);
    EXPECT_DOUBLE_EQ(state.nextRequestAt, 500.0);
    EXPECT_EQ(state.loadZone, 21);
    EXPECT_TRUE(state.identityConfirmed);

    EXPECT_EQ(state.requestSerial, 1);
    EXPECT_EQ(state.currentRequest, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (std::vector<std::uint8_t>{0xE9, 0x9B, 0x01, 0x06, 1, 0, 0, 0}));
}

TEST_F(BattlePassStateTest, FollowUpOnlyForANewTrackedRequest) {
    state.pendingOpen = kRequest;
    state.requestSerial = -1;
    ASSERT_TRUE(offer(seasonReply(Season{})));
    EXPECT_EQ(state.currentRequest, 0);
    EXPECT_EQ(state.requestSerial, -1);

    state.pendingOpen = kRequest;
    state.requestSerial = 5;
    state.currentRequest = 9;
    ASSERT_TRUE(offer(seasonReply(Season{})));
    EXPECT_EQ(state.currentRequest, 9);
    EXPECT_TRUE(sent.empty());
}

TEST_F(BattlePassStateTest, SeasonWithoutTrailerAndTheEmptySeason) {
    Season plain;
    plain.trailer = false;
    state.pendingOpen = kRequest;
    ASSERT_TRUE(offer(seasonReply(plain)));
    EXPECT_EQ(state.season.rewards[0].durationHours, 0);

    Season none;
    none.seasonId = 0;
    none.end = 0;
    none.levels = 0;
    none.pointsPerLevel = 0;
    none.points = 0;
    none.rewards.clear();
    none.durations.clear();
    state.pendingOpen = kRequest;
    ASSERT_TRUE(offer(seasonReply(none)));
    EXPECT_TRUE(state.season.loaded);
    EXPECT_EQ(state.season.seasonId, 0u);
}

TEST_F(BattlePassStateTest, BrokenSeasonsChangeNothing) {
    using Change = std::function<void(Season&)>;
    struct Case {
        const char* name;
        Change change;
        const char* error;
    };
    const Case cases[] = {
        {"start 0", [](Season& s) { s.start = 0; }, "BattlePass season"},
        {"start after end", [](Season& s) { s.start = 300; }, "BattlePass season"},
        {"101 levels", [](Season& s) { s.levels = 101; }, "BattlePass season"},
        {"too many points", [](Season& s) { s.points = 101; }, "BattlePass season"},
        {"hours past a year", [](Season& s) { s.hours = 8761; }, "BattlePass season"},
        {"no season but levels", [](Season& s) { s.seasonId = 0; s.end = 0; }, "BattlePass season"},
        {"season name of 65 bytes", [](Season& s) { s.name.assign(65, 'a'); }, "BattlePass season"},
        {"reward count", [](Season& s) { s.rewards.pop_back(); }, "BattlePass reward count"},
        {"reward item", [](Season& s) { s.rewards[0].itemId = 391010001; }, "BattlePass reward"},
        {"reward level 3", [](Season& s) { s.rewards[0].level = 3; }, "BattlePass reward"},
        {"reward twice", [](Season& s) { s.rewards[1].track = 0; }, "BattlePass reward"},
        {"reward count 10000", [](Season& s) { s.rewards[0].count = 10000; }, "BattlePass reward"},
        {"reward flag 2", [](Season& s) { s.rewards[0].flag = 2; }, "BattlePass reward"},
        {"65 tasks", [](Season& s) { s.tasks.assign(65, TaskRow{1}); }, "BattlePass task count"},
        {"progress past target", [](Season& s) { s.tasks[0].progress = 11; }, "BattlePass task"},
        {"task id 0", [](Season& s) { s.tasks[0].id = 0; }, "BattlePass task"},
        {"task twice", [](Season& s) { s.tasks.push_back(TaskRow{11}); }, "BattlePass task"},
        {"task category 5", [](Season& s) { s.tasks[0].category = 5; }, "BattlePass task"},
        {"task text of 81 bytes", [](Season& s) { s.tasks[0].text.assign(81, 'a'); }, "BattlePass task"},
        {"65 bonuses", [](Season& s) { s.bonuses.assign(65, BonusRow{}); }, "BattlePass bonus count"},
        {"bonus kind 5", [](Season& s) { s.bonuses[0].kind = 5; }, "BattlePass bonus"},
        {"empty bonus text", [](Season& s) { s.bonuses[0].text.clear(); }, "BattlePass bonus"},
        {"bonus twice", [](Season& s) { s.bonuses.push_back(BonusRow{}); }, "BattlePass bonus"},
        {"trailer 0x45", [](Season& s) { s.trailerMarker = 0x45; }, "BattlePass reward durations"},
        {"trailer version 2", [](Season& s) { s.trailerVersion = 2; }, "BattlePass reward durations"},
        {"trailer count", [](Season& s) { s.durations.pop_back(); }, "BattlePass reward durations"},
        {"duration past a year", [](Season& s) { s.durations[0].hours = 8761; }, "BattlePass reward duration"},
        {"duration of no reward", [](Season& s) { s.durations[0].level = 3; }, "BattlePass reward duration"},
        {"cut before the bonus count", [](Season& s) { s.trailer = false; s.bonuses.clear(); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Season season;
        c.change(season);
        state.pendingOpen = kRequest;
        Writer packet = seasonReply(season);
        if (c.error == nullptr) {
            // Without its last byte the packet ends where the bonus count belongs.
            std::vector<std::uint8_t> bytes = packet.take();
            bytes.pop_back();
            Writer cut;
            for (std::uint8_t byte : bytes) cut.u8(byte);
            QV_EXPECT_PROTOCOL_ERROR(offer(std::move(cut)), "Eksik protokol paketi.", 0);
        } else {
            QV_EXPECT_PROTOCOL_ERROR(offer(std::move(packet)), c.error, 0);
        }
        EXPECT_FALSE(state.season.loaded);
        EXPECT_EQ(state.season.revision, 0);
        EXPECT_EQ(state.pendingOpen, static_cast<std::int32_t>(kRequest));
        EXPECT_FALSE(state.identityConfirmed);
        EXPECT_TRUE(sent.empty());
    }
    EXPECT_TRUE(state.mutex.try_lock());
    state.mutex.unlock();
}

TEST_F(BattlePassStateTest, HundredLevelsNeedTwoHundredRewards) {
    Season big;
    big.levels = 100;
    big.end = 1000;
    big.rewards.clear();
    big.durations.clear();
    big.trailer = false;
    for (std::uint16_t level = 1; level <= 100; ++level) {
        big.rewards.push_back({level, 0});
        big.rewards.push_back({level, 1});
    }
    state.pendingOpen = kRequest;
    ASSERT_TRUE(offer(seasonReply(big)));
    EXPECT_EQ(state.season.rewards.size(), 200u);

    big.rewards.pop_back();
    state.pendingOpen = kRequest;
    QV_EXPECT_PROTOCOL_ERROR(offer(seasonReply(big)), "BattlePass reward count", 0);
}

TEST_F(BattlePassStateTest, HeaderRules) {
    Header badVersion;
    badVersion.version = 2;
    QV_EXPECT_PROTOCOL_ERROR(offer(header(badVersion)), "BattlePass version", 0);
    Header badOperation;
    badOperation.operation = 5;
    QV_EXPECT_PROTOCOL_ERROR(offer(header(badOperation)), "BattlePass operation", 0);
    QV_EXPECT_PROTOCOL_ERROR(offer(resultReply(7)), "BattlePass result", 0);
    QV_EXPECT_PROTOCOL_ERROR(offer(resultReply(0)), "BattlePass result", 0);

    protocol::Reader other(std::vector<std::uint8_t>{0xE9, 0x9C, 1});
    other.u8();
    EXPECT_FALSE(state.accept(0xE9, other, snapshot, 1.0));
    EXPECT_EQ(other.position(), 1u);
    protocol::Reader empty(std::vector<std::uint8_t>{0xE9});
    empty.u8();
    EXPECT_FALSE(state.accept(0xE9, empty, snapshot, 1.0));
}

TEST_F(BattlePassStateTest, Results) {
    struct Case {
        const char* name;
        std::uint8_t code;
        bool claim;
        const char* status;
        double nextAt;
    };
    const Case cases[] = {
        {"open busy", 3, false, "Sunucu me\u015Fgul.", 508.0},
        {"open refused", 2, false, "Battle Pass \u015Fu anda a\u00E7\u0131lam\u0131yor.", 508.0},
        {"claim done", 1, true, "\u0130\u015Flem tamamland\u0131.", 501.0},
        {"claim stale", 2, true, "Bu i\u015Flem art\u0131k uygun de\u011Fil.", 501.0},
        {"claim busy", 3, true, "Ba\u015Fka bir i\u015Flem s\u00FCr\u00FCyor.", 501.0},
        {"claim VIP", 4, true, "VIP paketi ayar\u0131 ge\u00E7ersiz.", 501.0},
        {"claim bag", 5, true, "\u00C7antada yer veya a\u011F\u0131rl\u0131k yetersiz.", 501.0},
        {"claim silent", 6, true, "Sunucu yan\u0131t vermedi.", 501.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.pendingOpen = c.claim ? 0 : kRequest;
        state.pendingClaim = c.claim ? kRequest : 0;
        state.season.loaded = true;
        state.season.firstFlag = true;
        const std::int64_t before = state.season.revision;
        ASSERT_TRUE(offer(resultReply(c.code)));
        EXPECT_EQ(state.season.statusText, c.status);
        EXPECT_DOUBLE_EQ(state.nextRequestAt, c.nextAt);
        EXPECT_EQ(state.pendingOpen, 0);
        EXPECT_EQ(state.pendingClaim, 0);
        EXPECT_EQ(state.season.loaded, !c.claim);
        EXPECT_EQ(state.season.firstFlag, !c.claim);
        EXPECT_EQ(state.season.revision, before + 1);
    }
}

TEST_F(BattlePassStateTest, RepliesForAnotherCharacterOrRequestChangeNothing) {
    struct Case {
        const char* name;
        std::function<void(Header&)> change;
        bool outOfWorld;
    };
    const Case cases[] = {
        {"other name", [](Header& h) { h.name = "Ayse"; }, false},
        {"other id", [](Header& h) { h.characterId = 43; }, false},
        {"other zone", [](Header& h) { h.zone = 22; }, false},
        {"request 0", [](Header& h) { h.requestId = 0; }, false},
        {"not in the world", [](Header&) {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        snapshot.inWorld = !c.outOfWorld;
        Header h;
        c.change(h);
        state.pendingOpen = static_cast<std::int32_t>(h.requestId);
        ASSERT_TRUE(offer(seasonReply(Season{}, h)));
        EXPECT_FALSE(state.season.loaded);
        EXPECT_FALSE(state.identityConfirmed);
        EXPECT_EQ(state.pendingOpen, static_cast<std::int32_t>(h.requestId));
        EXPECT_TRUE(sent.empty());
    }
}

TEST_F(BattlePassStateTest, TrackedSeasonRaisesTheBestValue) {
    Header tracked;
    tracked.operation = 3;
    state.currentRequest = kRequest;
    state.bestValue = 100;
    ASSERT_TRUE(offer(seasonReply(Season{}, tracked)));
    EXPECT_EQ(state.bestValue, 500);
    EXPECT_FALSE(state.season.loaded);

    state.bestValue = 900;
    ASSERT_TRUE(offer(seasonReply(Season{}, tracked)));
    EXPECT_EQ(state.bestValue, 900);
}

TEST_F(BattlePassStateTest, PeersAreKeptWhenKnownListedAndAhead) {
    state.pendingPeers = kRequest;
    state.peerIds = {7, 8, 9, 10};
    state.peerNames = {{7, "Can"}, {8, "Deniz"}, {9, "Ege"}, {10, "Efe"}};
    state.peers[8] = {999, 0, 1, "Deniz"};
    snapshot.players = {player(7, "Can"), player(8, "Deniz"), player(10, "Efe")};
    ASSERT_TRUE(offer(peerReply(4, 50, {{7, 80, "Can", 3, 12},
                                        {8, 40, "Deniz", 0, 2},      // behind: removed
                                        {9, 90, "Ege", 0, 5},        // not in the player list
                                        {10, 90, "Efs", 0, 5},       // another name
                                        {11, 90, "Ali", 0, 5}})));   // not asked for
    EXPECT_EQ(state.pendingPeers, 0);
    ASSERT_EQ(state.peers.size(), 1u);
    EXPECT_EQ(state.peers[7].value, 80);
    EXPECT_EQ(state.peers[7].secondValue, 3);
    EXPECT_EQ(state.peers[7].level, 12);

    state.pendingPeers = kRequest;
    ASSERT_TRUE(offer(peerReply(1, 0, {{7, 60, "Can"}})));
    EXPECT_EQ(state.peers[7].level, -1);
    EXPECT_EQ(state.peers[7].secondValue, 0);

    QV_EXPECT_PROTOCOL_ERROR(offer(peerReply(4, 0, {{7, 60, "Can", 0, 101}})), "BattlePass peer level", 0);
    std::vector<PeerRow> many(65, PeerRow{7, 1, "Can"});
    QV_EXPECT_PROTOCOL_ERROR(offer(peerReply(1, 0, many)), "BattlePass peer count", 0);
    EXPECT_EQ(state.peers[7].value, 60);
}

}  // namespace
}  // namespace qv::core
