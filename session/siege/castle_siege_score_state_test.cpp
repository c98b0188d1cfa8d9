#include "session/siege/castle_siege_score_state.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "testing/packets/packet_checks.h"
#include "protocol/wire/reader.h"
#include "protocol/wire/writer.h"

namespace qv::core {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::int32_t kSiege = 30;

struct RowSpec {
    std::uint16_t idA;
    std::string name;   // server code page
    std::uint16_t score;
};

Bytes table(std::uint8_t kind, const std::vector<RowSpec>& rows, std::uint16_t count) {
    protocol::Writer writer;
    writer.u8(0x6D).u8(5).u8(kind).u16(count);
    for (const RowSpec& row : rows) {
        writer.u16(row.idA).u16(7).writeString16(row.name).u8(0xEE).u16(row.score);
        if (kind == 3) writer.u16(4);
        writer.u8(0xEE).u8(1);
    }
    return writer.take();
}

Bytes table(std::uint8_t kind, const std::vector<RowSpec>& rows) {
    return table(kind, rows, static_cast<std::uint16_t>(rows.size()));
}

class CastleSiegeScoreTest : public ::testing::Test {
protected:
    bool offer(Bytes packet, std::int32_t zone = kSiege, std::uint64_t* end = nullptr) {
        protocol::Reader reader(std::move(packet));
        const bool taken = state.accept(reader.u8(), reader, zone);
        if (end != nullptr) *end = reader.position();
        return taken;
    }

    CastleSiegeScoreState state{[](const Bytes&) {}};
};

TEST_F(CastleSiegeScoreTest, OnlyScoreTablesAreTaken) {
    const Bytes others[] = {{0x6D, 5, 4, 0, 0}, {0x6D, 6, 2, 0, 0}, {0x6D, 5}, {0x6C, 5, 2, 0, 0}};
    for (const Bytes& packet : others) {
        std::uint64_t end = 0;
        EXPECT_FALSE(offer(packet, kSiege, &end));
        EXPECT_EQ(end, 1u);
    }
    EXPECT_EQ(state.revision, 0);
}

TEST_F(CastleSiegeScoreTest, FinalTableIsStoredWithNamesInUtf8) {
    Bytes packet = table(3, {{11, "\xDE" "ahin", 900}, {12, "Ay", 450}});
    const std::size_t size = packet.size();
    std::uint64_t end = 0;
    EXPECT_TRUE(offer(std::move(packet), kSiege, &end));
    EXPECT_EQ(end, size);
    ASSERT_EQ(state.rows.size(), 2u);
    EXPECT_EQ(state.rows[0].idA, 11);
    EXPECT_EQ(state.rows[0].idB, 7);
    EXPECT_EQ(state.rows[0].name, "Şahin");
    EXPECT_EQ(state.rows[0].score, 900);
    EXPECT_EQ(state.rows[0].secondScore, 4);
    EXPECT_EQ(state.rows[0].flag, 1);
    EXPECT_TRUE(state.final);
    EXPECT_TRUE(state.loaded);
    EXPECT_EQ(state.zone, kSiege);
    // The zone change and the table each count once.
    EXPECT_EQ(state.revision, 2);
    EXPECT_EQ(state.tableRevision, 2);
}

TEST_F(CastleSiegeScoreTest, LiveTableDoesNotReplaceAFinalOneUnlessRefreshed) {
    ASSERT_TRUE(offer(table(3, {{1, "A", 10}})));
    EXPECT_TRUE(offer(table(2, {{2, "B", 20}})));
    ASSERT_EQ(state.rows.size(), 1u);
    EXPECT_EQ(state.rows[0].name, "A");
    EXPECT_EQ(state.revision, 2);

    state.refreshRequested = true;
    EXPECT_TRUE(offer(table(2, {{2, "B", 20}})));
    ASSERT_EQ(state.rows.size(), 1u);
    EXPECT_EQ(state.rows[0].name, "B");
    EXPECT_EQ(state.rows[0].secondScore, 0);
    EXPECT_FALSE(state.final);
    EXPECT_FALSE(state.refreshRequested);
}

TEST_F(CastleSiegeScoreTest, OutsideTheSiegeZoneTablesAreConsumedAndTheStateClearedOnce) {
    ASSERT_TRUE(offer(table(2, {{1, "A", 10}})));
    EXPECT_TRUE(offer(table(2, {{2, "B", 20}}), 21));
    EXPECT_TRUE(state.rows.empty());
    EXPECT_FALSE(state.loaded);
    EXPECT_EQ(state.zone, 21);
    const std::int32_t revision = state.revision;
    EXPECT_TRUE(offer(table(3, {{2, "B", 20}}), 21));
    EXPECT_EQ(state.revision, revision);
}

TEST_F(CastleSiegeScoreTest, MalformedTablesChangeNothing) {
    ASSERT_TRUE(offer(table(2, {{1, "A", 10}})));
    const std::vector<RowSpec> fifty(50, RowSpec{1, "N", 1});
    EXPECT_TRUE(offer(table(3, fifty)));
    EXPECT_EQ(state.rows.size(), 50u);
    const std::int32_t revision = state.revision;

    struct Case {
        Bytes packet;
        const char* text;
    };
    std::vector<RowSpec> fiftyOne(51, RowSpec{1, "N", 1});
    Bytes overlong = table(3, {{1, "A", 10}});
    overlong[10] = 0x01;   // name length 257
    Bytes truncated = table(3, {{1, "A", 10}});
    truncated.pop_back();
    const Case cases[] = {
        {table(3, fiftyOne), "CSW score row limit"},
        {table(3, {}, 0xFFFF), "CSW score row limit"},
        {std::move(overlong), "Invalid text length; the protocol may not match."},
        {std::move(truncated), "Eksik protokol paketi."},
        {table(3, {{1, "A", 10}}, 2), "Eksik protokol paketi."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        protocol::Reader reader{Bytes(c.packet)};
        const int opcode = reader.u8();
        QV_EXPECT_PROTOCOL_ERROR(state.accept(opcode, reader, 44), c.text, 0);
        EXPECT_EQ(reader.position(), 1u);
        EXPECT_EQ(state.revision, revision);
        EXPECT_EQ(state.zone, kSiege);
        EXPECT_EQ(state.rows.size(), 50u);
    }
}

}  // namespace
}  // namespace qv::core
