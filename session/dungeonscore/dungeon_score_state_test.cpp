#include "session/dungeonscore/dungeon_score_state.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "session/services/reply_seed_test_support.h"
#include "testing/packets/packet_checks.h"
#include "protocol/wire/reader.h"
#include "protocol/wire/writer.h"
#include "testing/support/seeds.h"

namespace qv::core {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr int kDungeon = 105;

Bytes start(std::string_view nameA, std::uint16_t scoreA, std::string_view nameB, std::uint16_t scoreB,
            std::uint64_t seconds) {
    protocol::Writer writer;
    writer.u8(0xE9).u8(0xD2).u8(0).writeString16(nameA).u16(scoreA).writeString16(nameB).u16(scoreB).u64(seconds);
    return writer.take();
}

Bytes score(std::uint8_t side, std::uint16_t value) {
    protocol::Writer writer;
    writer.u8(0xE9).u8(0xD2).u8(1).u8(side).u16(value);
    return writer.take();
}

Bytes clear() { return {0xE9, 0xD2, 0x02}; }

struct Outcome {
    bool consumed;
    std::uint64_t position;
};

Outcome feed(DungeonScoreState& state, Bytes packet, int zone = kDungeon, double serverTime = 1000.0) {
    protocol::Reader reader(std::move(packet));
    const int opcode = reader.u8();
    const bool consumed = state.accept(opcode, reader, zone, serverTime);
    return {consumed, reader.position()};
}

struct Fields {
    int zone;
    bool active;
    std::string nameA, nameB;
    int scoreA, scoreB;
    double endTime;
    int revision;
};

Fields fields(const DungeonScoreState& s) {
    return {s.zone, s.active, s.nameA, s.nameB, s.scoreA, s.scoreB, s.endTime, s.revision};
}

void expectSame(const Fields& a, const Fields& b) {
    EXPECT_EQ(a.zone, b.zone);
    EXPECT_EQ(a.active, b.active);
    EXPECT_EQ(a.nameA, b.nameA);
    EXPECT_EQ(a.nameB, b.nameB);
    EXPECT_EQ(a.scoreA, b.scoreA);
    EXPECT_EQ(a.scoreB, b.scoreB);
    EXPECT_EQ(a.endTime, b.endTime);
    EXPECT_EQ(a.revision, b.revision);
}

TEST(DungeonScoreStateTest, StartStoresTeamsAndEndTimeInServerTime) {
    DungeonScoreState state;
    // "Kızıl" and "Şafak" as the server's Windows-1254 bytes.
    const Outcome outcome = feed(state, start("K\xFDz\xFDl", 3, "\xDE" "afak", 7, 600), kDungeon, 250.5);
    EXPECT_TRUE(outcome.consumed);
    EXPECT_TRUE(state.active);
    EXPECT_EQ(state.nameA, "Kızıl");
    EXPECT_EQ(state.nameB, "Şafak");
    EXPECT_EQ(state.scoreA, 3);
    EXPECT_EQ(state.scoreB, 7);
    EXPECT_DOUBLE_EQ(state.endTime, 850.5);
    EXPECT_EQ(state.zone, kDungeon);
    EXPECT_EQ(state.revision, 2);  // following the zone, then the start
}

TEST(DungeonScoreStateTest, SideOneScoresTheSecondTeam) {
    test::seedReply("feature_replies_d", "dungeon-start", 0, start("Ay", 1, "Gün", 2, 60));
    test::seedReply("feature_replies_d", "dungeon-score", 0, score(1, 40));
    test::seedReply("feature_replies_d", "dungeon-clear", 0, clear());
    DungeonScoreState state;
    feed(state, start("Ay", 1, "Gün", 2, 60));
    feed(state, score(1, 40));
    EXPECT_EQ(state.scoreA, 1);
    EXPECT_EQ(state.scoreB, 40);
    feed(state, score(2, 55));
    EXPECT_EQ(state.scoreA, 55);
    EXPECT_EQ(state.scoreB, 40);
    EXPECT_EQ(state.revision, 4);
}

TEST(DungeonScoreStateTest, ScoreWithoutStartIsConsumedWithoutChange) {
    DungeonScoreState state;
    state.followZone(kDungeon);
    const Fields before = fields(state);
    EXPECT_TRUE(feed(state, score(1, 9)).consumed);
    expectSame(before, fields(state));
}

TEST(DungeonScoreStateTest, ClearForgetsEverythingButTheZone) {
    DungeonScoreState state;
    feed(state, start("Ay", 1, "Gün", 2, 60));
    const int revision = state.revision;
    EXPECT_TRUE(feed(state, clear()).consumed);
    EXPECT_FALSE(state.active);
    EXPECT_TRUE(state.nameA.empty());
    EXPECT_TRUE(state.nameB.empty());
    EXPECT_EQ(state.scoreA, 0);
    EXPECT_EQ(state.scoreB, 0);
    EXPECT_EQ(state.endTime, 0.0);
    EXPECT_EQ(state.zone, kDungeon);
    EXPECT_EQ(state.revision, revision + 1);
}

TEST(DungeonScoreStateTest, OtherZonesAreFollowedButNotScored) {
    DungeonScoreState state;
    feed(state, start("Ay", 1, "Gün", 2, 60));
    const Outcome outcome = feed(state, start("Yıl", 5, "Ay", 6, 60), 21);
    EXPECT_TRUE(outcome.consumed);
    EXPECT_EQ(state.zone, 21);
    EXPECT_FALSE(state.active);
    EXPECT_TRUE(state.nameA.empty());

    // Back in the dungeon, the first packet starts from a clean state.
    feed(state, score(2, 3), kDungeon);
    EXPECT_EQ(state.zone, kDungeon);
    EXPECT_EQ(state.scoreA, 0);
}

TEST(DungeonScoreStateTest, RemainingSecondsLimit) {
    DungeonScoreState accepted;
    EXPECT_TRUE(feed(accepted, start("Ay", 0, "Gün", 0, 86400)).consumed);
    EXPECT_TRUE(accepted.active);

    DungeonScoreState refused;
    QV_EXPECT_PROTOCOL_ERROR(feed(refused, start("Ay", 0, "Gün", 0, 86401)), "Dungeon score initial state", 0);
}

TEST(DungeonScoreStateTest, RefusedPacketsChangeNothingZoneIncluded) {
    struct Case {
        const char* what;
        Bytes packet;
        double serverTime;
        const char* error;
    };
    Bytes trailing = clear();
    trailing.push_back(0);
    Bytes longName = start(std::string(256, 'a'), 0, "Gün", 0, 1);
    const std::vector<Case> cases = {
        {"empty first name", start("", 0, "Gün", 0, 1), 1.0, "Dungeon score initial state"},
        {"empty second name", start("Ay", 0, "", 0, 1), 1.0, "Dungeon score initial state"},
        {"server time not finite", start("Ay", 0, "Gün", 0, 1), std::numeric_limits<double>::infinity(),
         "Dungeon score initial state"},
        {"side 0", score(0, 1), 1.0, "Dungeon score nation"},
        {"side 3", score(3, 1), 1.0, "Dungeon score nation"},
        {"unknown kind", {0xE9, 0xD2, 0x03}, 1.0, "Dungeon score operation"},
        {"trailing byte", trailing, 1.0, "0xE9 paketinde 1 ek byte var; bu alanlar henüz çözümlenmedi."},
        {"name above 255 bytes", longName, 1.0, "Invalid text length; the protocol may not match."},
        {"cut score", {0xE9, 0xD2, 0x01, 0x01, 0x05}, 1.0, "Eksik protokol paketi."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DungeonScoreState state;
        feed(state, start("Ay", 1, "Gün", 2, 60), 21);
        const Fields before = fields(state);
        protocol::Reader reader(Bytes(c.packet));
        reader.u8();
        try {
            state.accept(0xE9, reader, kDungeon, c.serverTime);
            ADD_FAILURE() << "accepted";
        } catch (const protocol::ProtocolError& error) {
            EXPECT_EQ(std::string(error.what()), c.error);
            EXPECT_EQ(error.code, 0);
        }
        expectSame(before, fields(state));
        EXPECT_EQ(reader.position(), 1u);
    }
}

TEST(DungeonScoreStateTest, OnlyItsOwnPacketsAreTaken) {
    DungeonScoreState state;
    EXPECT_FALSE(feed(state, {0xE9, 0xD3, 0x02}).consumed);
    EXPECT_FALSE(feed(state, {0xE8, 0xD2, 0x02}).consumed);
    EXPECT_FALSE(feed(state, {0xE9}).consumed);
    const Outcome taken = feed(state, clear());
    EXPECT_TRUE(taken.consumed);
    EXPECT_EQ(taken.position, 3u);
    EXPECT_EQ(state.zone, kDungeon);
}

}  // namespace
}  // namespace qv::core
