#include "session/fgwrank/fgw_rank_state.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "protocol/opcodes/world.h"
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

struct RowSpec {
    std::string name = "\xDE" "ahin";   // server code page
    std::uint8_t kind = 1;
    std::uint16_t valueA = 2;
    std::uint16_t valueB = 3;
    std::string secondName = "Klan";
    std::uint32_t score = 4000;
};

Writer ranking(const std::vector<RowSpec>& first, const std::vector<RowSpec>& second, std::uint8_t marker = 2) {
    Writer writer;
    writer.u8(protocol::op::kRanking).u8(marker);
    for (const auto* table : {&first, &second}) {
        writer.u16(static_cast<std::uint16_t>(table->size()));
        for (const RowSpec& row : *table) {
            writer.writeString16(row.name).u8(row.kind).u16(row.valueA).u16(row.valueB);
            writer.writeString16(row.secondName).u32(row.score);
        }
    }
    writer.u32(70000).u32(3000000000u);
    return writer;
}

class FgwRankStateTest : public ::testing::Test {
protected:
    FgwRankStateTest() : state([](const std::vector<std::uint8_t>&) { FAIL() << "the ranking reply sends nothing"; }) {
        state.board = FgwRankState::kFgwBoard;
    }

    bool offer(Writer writer) {
        std::vector<std::uint8_t> bytes = writer.take();
        test::seedReply("feature_replies_a", "fgwrank-" + std::to_string(nextSeed++), 132, bytes);
        protocol::Reader reader(std::move(bytes));
        const int opcode = reader.u8();
        return state.accept(opcode, reader);
    }

    FgwRankState state;
};

TEST_F(FgwRankStateTest, PublishesTheRankingOfTheFgwBoard) {
    ASSERT_TRUE(offer(ranking({RowSpec{}, RowSpec{}}, {RowSpec{}})));
    ASSERT_NE(state.data, nullptr);
    const FgwRankState::Data& data = *state.data;
    ASSERT_EQ(data.tables[0].size(), 2u);
    ASSERT_EQ(data.tables[1].size(), 1u);
    const FgwRankState::Row& row = data.tables[0][0];
    EXPECT_EQ(row.name, "\u015Eahin");
    EXPECT_EQ(row.secondName, "Klan");
    EXPECT_EQ(row.kind, 1);
    EXPECT_EQ(row.valueA, 2);
    EXPECT_EQ(row.valueB, 3);
    EXPECT_EQ(row.score, 4000u);
    EXPECT_EQ(data.totalA, 70000u);
    EXPECT_EQ(data.totalB, 3000000000u);
    EXPECT_EQ(data.board, 84);
    EXPECT_EQ(data.serial, 1);
    EXPECT_EQ(state.serial, 1);

    const auto first = state.data;
    ASSERT_TRUE(offer(ranking({}, {})));
    EXPECT_NE(state.data, first);
    EXPECT_EQ(state.data->serial, 2);
    EXPECT_EQ(first->tables[0].size(), 2u) << "a published record never changes";
}

TEST_F(FgwRankStateTest, LimitsOfRowsAndTexts) {
    RowSpec longest;
    longest.name.assign(128, 'a');
    longest.secondName.assign(128, 'b');
    ASSERT_TRUE(offer(ranking(std::vector<RowSpec>(50), {longest})));
    EXPECT_EQ(state.data->tables[0].size(), 50u);
    const auto accepted = state.data;

    RowSpec tooLong;
    tooLong.secondName.assign(129, 'b');
    Writer cut = ranking({RowSpec{}}, {});
    std::vector<std::uint8_t> bytes = cut.take();
    bytes.resize(bytes.size() - 3);
    Writer truncated;
    for (std::uint8_t byte : bytes) truncated.u8(byte);

    struct Case {
        const char* name;
        Writer packet;
        const char* error;
    };
    std::vector<Case> cases;
    cases.push_back({"51 rows", ranking({}, std::vector<RowSpec>(51)), "FGW ranking row limit exceeded"});
    cases.push_back({"129-byte name", ranking({tooLong}, {}), "Invalid text length; the protocol may not match."});
    cases.push_back({"cut totals", std::move(truncated), "Eksik protokol paketi."});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        QV_EXPECT_PROTOCOL_ERROR(offer(std::move(c.packet)), c.error, 0);
        EXPECT_EQ(state.data, accepted);
        EXPECT_EQ(state.serial, 1);
    }
    EXPECT_TRUE(state.mutex.try_lock());
    state.mutex.unlock();
}

TEST_F(FgwRankStateTest, OtherBoardsAndPackets) {
    state.board = 83;
    ASSERT_TRUE(offer(ranking({RowSpec{}}, {})));
    EXPECT_EQ(state.data, nullptr);
    EXPECT_EQ(state.serial, 0);

    for (const std::vector<std::uint8_t>& bytes : {std::vector<std::uint8_t>{0x80, 3, 0, 0},
                                                   std::vector<std::uint8_t>{0x80},
                                                   std::vector<std::uint8_t>{0x81, 2, 0, 0}}) {
        protocol::Reader reader{std::vector<std::uint8_t>(bytes)};
        const int opcode = reader.u8();
        EXPECT_FALSE(state.accept(opcode, reader));
        EXPECT_EQ(reader.position(), 1u);
    }
}

}  // namespace
}  // namespace qv::core
