#include "session/clansymbol/clan_flag_state.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "protocol/wire/reader.h"
#include "protocol/wire/writer.h"
#include "testing/packets/packet_checks.h"

namespace qv::core {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct WireRow {
    std::uint16_t clanId = 0xFFFF;
    std::string name;
    std::int16_t version = -1;
    std::int16_t rank = 0;
};

// Ten rows in wire order; rows not given are empty slots of the right rank.
std::vector<WireRow> emptyRows() {
    std::vector<WireRow> rows(10);
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i].rank = static_cast<std::int16_t>(i % 5);
    return rows;
}

Bytes flagList(const std::vector<WireRow>& rows, std::uint16_t header = 0) {
    protocol::Writer writer;
    writer.u8(0x3C).u8(0x63).u16(header);
    for (const WireRow& row : rows) {
        writer.u16(row.clanId).writeString16(row.name);
        writer.u16(static_cast<std::uint16_t>(row.version)).u16(static_cast<std::uint16_t>(row.rank));
    }
    return writer.take();
}

bool offer(ClanFlagState& state, Bytes packet, std::uint64_t* endGap = nullptr) {
    protocol::Reader reader(std::move(packet));
    reader.u8();
    const bool taken = state.accept(reader);
    if (endGap) *endGap = reader.remaining();
    return taken;
}

using qv::testing::expectRobust;

TEST(ClanFlagStateTest, AcceptsTheTenRankedRows) {
    std::vector<WireRow> rows = emptyRows();
    rows[0] = {120, "Kurtlar", 3, 0};
    rows[4] = {77, "Şahinler", -5, 4};
    rows[5] = {9, "Ağaçkakanlar", 11, 0};
    ClanFlagState state;
    ASSERT_TRUE(offer(state, flagList(rows)));
    ASSERT_NE(state.rows, nullptr);
    const ClanFlagState::Rows& got = *state.rows;
    EXPECT_EQ(got[0].clanId, 120);
    EXPECT_EQ(got[0].symbolVersion, 3);
    EXPECT_EQ(got[4].clanId, 77);
    EXPECT_EQ(got[4].symbolVersion, 0);  // a negative version reads as none
    EXPECT_EQ(got[5].clanId, 9);
    EXPECT_EQ(got[5].symbolVersion, 11);
    for (std::size_t i : {1, 2, 3, 6, 7, 8, 9}) {
        EXPECT_EQ(got[i].clanId, 0);
        EXPECT_EQ(got[i].symbolVersion, 0);
    }
    EXPECT_EQ(state.revision, 1);
    EXPECT_EQ(state.malformedCount, 0);

    // A reader of the old list keeps it whole when the next one arrives.
    const std::shared_ptr<const ClanFlagState::Rows> held = state.rows;
    ASSERT_TRUE(offer(state, flagList(emptyRows())));
    EXPECT_EQ((*held)[0].clanId, 120);
    EXPECT_EQ((*state.rows)[0].clanId, 0);
    EXPECT_EQ(state.revision, 2);
}

TEST(ClanFlagStateTest, RefusedListsKeepThePreviousOne) {
    const auto with = [](std::size_t index, WireRow row) {
        std::vector<WireRow> rows = emptyRows();
        rows[index] = std::move(row);
        return flagList(rows);
    };
    Bytes longName = flagList(emptyRows());
    {
        // Row 0's name length says 65 while the packet holds far more bytes.
        protocol::Writer writer;
        writer.u8(0x3C).u8(0x63).u16(0).u16(5).writeString16(std::string(65, 'A')).u16(1).u16(0);
        longName = writer.take();
        const Bytes rest = flagList(emptyRows());
        longName.insert(longName.end(), rest.begin() + 4 + 8, rest.end());
    }
    Bytes trailing = flagList(emptyRows());
    trailing.push_back(0);
    Bytes truncated = flagList(emptyRows());
    truncated.pop_back();
    Bytes wrongSubOpcode = flagList(emptyRows());
    wrongSubOpcode[1] = 0x62;

    const struct {
        const char* name;
        Bytes packet;
    } cases[] = {
        {"empty slot with a name", with(2, {0xFFFF, "X", -1, 2})},
        {"empty slot with version 0", with(2, {0xFFFF, "", 0, 2})},
        {"clan id 0", with(1, {0, "Kurtlar", 1, 1})},
        {"clan without a name", with(1, {14, "", 1, 1})},
        {"rank out of order", with(6, {14, "Kurtlar", 1, 2})},
        {"name length 65", longName},
        {"header not 0", flagList(emptyRows(), 1)},
        {"another sub-opcode", wrongSubOpcode},
        {"trailing byte", trailing},
        {"truncated", truncated},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClanFlagState state;
        std::vector<WireRow> good = emptyRows();
        good[3] = {300, "Eski", 8, 3};
        ASSERT_TRUE(offer(state, flagList(good)));
        const std::shared_ptr<const ClanFlagState::Rows> before = state.rows;
        std::uint64_t left = 99;
        EXPECT_FALSE(offer(state, c.packet, &left));
        EXPECT_EQ(left, 0u);
        EXPECT_EQ(state.rows, before);
        EXPECT_EQ((*state.rows)[3].clanId, 300);
        EXPECT_EQ(state.revision, 1);
        EXPECT_EQ(state.malformedCount, 1);
    }
}

TEST(ClanFlagStateTest, DamagedListsAreRefusedWholeOrTaken) {
    std::vector<WireRow> rows = emptyRows();
    rows[0] = {120, "Kurtlar", 3, 0};
    rows[7] = {77, "Şahinler", 9, 2};
    expectRobust(flagList(rows), [](Bytes packet) {
        ClanFlagState state;
        std::uint64_t left = 1;
        const bool taken = offer(state, std::move(packet), &left);
        EXPECT_EQ(left, 0u);
        EXPECT_EQ(state.revision + state.malformedCount, 1);
        EXPECT_EQ(state.rows != nullptr, taken);
    });
}

}  // namespace
}  // namespace qv::core
