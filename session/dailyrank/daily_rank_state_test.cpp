#include "session/dailyrank/daily_rank_state.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/packets/packet_checks.h"
#include "protocol/wire/reader.h"
#include "protocol/wire/writer.h"

namespace qv::core {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes rankList(std::uint8_t type, const std::vector<std::string>& rows, int declared = -1) {
    protocol::Writer writer;
    writer.u8(0xC2).u8(0x01).u8(type).u32(1234);
    if (type != 5) writer.u32(99);
    writer.u16(static_cast<std::uint16_t>(declared < 0 ? rows.size() : declared));
    for (const std::string& row : rows) writer.writeString8(row);
    return writer.take();
}

bool offer(DailyRankState& state, Bytes packet, std::uint64_t* left = nullptr) {
    protocol::Reader reader(std::move(packet));
    const int opcode = reader.u8();
    const bool taken = state.accept(opcode, reader);
    if (left) *left = reader.remaining();
    return taken;
}

using qv::testing::expectRobust;

TEST(DailyRankStateTest, ListsArePublishedWithTheirSerial) {
    DailyRankState state(nullptr);
    state.requestedType = 3;
    std::uint64_t left = 9;
    ASSERT_TRUE(offer(state, rankList(3, {"1. \xDD" "brahim 900", "2. Ayşe 850"}), &left));
    EXPECT_EQ(left, 0u);
    const std::shared_ptr<const DailyRankState::Data> first = state.current;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->type, 3);
    EXPECT_EQ(first->serial, 1);
    EXPECT_EQ(first->valueA, 1234u);
    EXPECT_EQ(first->valueB, 99u);
    EXPECT_TRUE(first->hasValueB);
    EXPECT_EQ(first->rows, (std::vector<std::string>{"1. İbrahim 900", "2. Ayşe 850"}));
    EXPECT_EQ(state.requestedType, -1);

    state.requestedType = 4;
    ASSERT_TRUE(offer(state, rankList(5, std::vector<std::string>(100, "x"))));
    EXPECT_EQ(state.current->type, 5);
    EXPECT_FALSE(state.current->hasValueB);
    EXPECT_EQ(state.current->valueB, 0u);
    EXPECT_EQ(state.current->rows.size(), 100u);
    EXPECT_EQ(state.current->serial, 2);
    EXPECT_EQ(state.requestedType, 4);  // another type was asked for
    EXPECT_EQ(first->rows.size(), 2u);
}

TEST(DailyRankStateTest, MalformedListsKeepTheCurrentOne) {
    Bytes trailing = rankList(0, {"a"});
    trailing.push_back(0);
    const struct {
        const char* name;
        Bytes packet;
        const char* error;
    } cases[] = {
        {"type 7", rankList(7, {}), "Daily rank type is unknown"},
        {"type 9", rankList(9, {}), "Daily rank type is unknown"},
        {"101 rows", rankList(0, std::vector<std::string>(101, "x")), "Daily rank row limit exceeded"},
        {"count without rows", rankList(0, {}, 100), "Eksik protokol paketi."},
        {"row of 65 bytes", rankList(0, {std::string(65, 'r')}), "Invalid short text length."},
        {"trailing byte", trailing, "0xC2 paketinde 1 ek byte var; bu alanlar henüz çözümlenmedi."},
        {"type 5 read with a second value", [] {
             Bytes packet = rankList(5, {});
             packet.insert(packet.begin() + 7, {0, 0, 0, 0});
             return packet;
         }(),
         "0xC2 paketinde 4 ek byte var; bu alanlar henüz çözümlenmedi."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DailyRankState state(nullptr);
        ASSERT_TRUE(offer(state, rankList(1, {"kept"})));
        state.requestedType = 0;
        const std::shared_ptr<const DailyRankState::Data> before = state.current;
        QV_EXPECT_PROTOCOL_ERROR(offer(state, c.packet), c.error, 0);
        EXPECT_EQ(state.current, before);
        EXPECT_EQ(state.serialCounter, 1);
        EXPECT_EQ(state.requestedType, 0);
    }
}

TEST(DailyRankStateTest, OtherPacketsAreNotTaken) {
    DailyRankState state(nullptr);
    for (Bytes packet : {Bytes{0xC2, 0x01}, Bytes{0xC2, 0x02, 0}, Bytes{0xC3, 0x01, 0}}) {
        std::uint64_t left = 0;
        const std::size_t size = packet.size();
        EXPECT_FALSE(offer(state, std::move(packet), &left));
        EXPECT_EQ(left, size - 1);
    }
    EXPECT_EQ(state.current, nullptr);
}

TEST(DailyRankStateTest, DamagedListsFailCleanly) {
    expectRobust(rankList(2, {"1. Aylin 40", "2. Emre 30", ""}), [](Bytes packet) {
        DailyRankState state(nullptr);
        offer(state, std::move(packet));
    });
}

}  // namespace
}  // namespace qv::core
