#include "session/dailyquests/daily_quest_board_state.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/packets/packet_checks.h"
#include "protocol/wire/reader.h"
#include "protocol/wire/writer.h"

namespace qv::core {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes board(const std::string& name, std::uint16_t current, std::uint16_t goal, std::uint16_t extra) {
    protocol::Writer writer;
    writer.u8(0xE9).u8(0xDC).writeString8(name).u16(current).u16(goal).u16(extra);
    return writer.take();
}

bool offer(DailyQuestBoardState& state, Bytes packet, std::int32_t zone, std::uint64_t* position = nullptr) {
    protocol::Reader reader(std::move(packet));
    const int opcode = reader.u8();
    const bool taken = state.accept(opcode, reader, zone);
    if (position) *position = reader.position();
    return taken;
}

TEST(DailyQuestBoardStateTest, PublishesEachBoardAsANewRecord) {
    DailyQuestBoardState state;
    std::uint64_t position = 0;
    ASSERT_TRUE(offer(state, board("G\xFCnl\xFCk av", 3, 10, 1), 21, &position));
    EXPECT_EQ(position, 1 + 1 + 1 + 9 + 6u);
    const std::shared_ptr<const DailyQuestBoardState::Data> first = state.current;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, "Günlük av");
    EXPECT_EQ(first->current, 3);
    EXPECT_EQ(first->goal, 10);
    EXPECT_EQ(first->extra, 1);
    EXPECT_EQ(first->zone, 21);
    EXPECT_TRUE(first->shown);
    EXPECT_EQ(first->serial, 1u);

    ASSERT_TRUE(offer(state, board("Ayı", 10, 10, 0), 22));
    EXPECT_EQ(state.current->serial, 2u);
    EXPECT_EQ(state.current->zone, 22);
    EXPECT_EQ(first->current, 3);  // the old record is untouched
}

TEST(DailyQuestBoardStateTest, CurrentAboveGoalIsConsumedWithoutARecord) {
    DailyQuestBoardState state;
    std::uint64_t position = 0;
    ASSERT_TRUE(offer(state, board("Kurt", 5, 3, 0), 1, &position));
    EXPECT_EQ(position, 1 + 1 + 1 + 4 + 6u);
    EXPECT_EQ(state.current, nullptr);
}

TEST(DailyQuestBoardStateTest, OtherMessagesAreNotTaken) {
    DailyQuestBoardState state;
    for (Bytes packet : {board("K", 1, 2, 0), board("Ka", 1, 2, 0), Bytes{0xE9}, Bytes{0xE9, 0xDD, 0, 0, 0, 0, 0, 0, 0},
                         Bytes{0xE8, 0xDC, 0, 0, 0, 0, 0, 0, 0}}) {
        std::uint64_t position = 0;
        EXPECT_FALSE(offer(state, std::move(packet), 1, &position));
        EXPECT_EQ(position, 1u);
    }
    EXPECT_EQ(state.current, nullptr);
}

TEST(DailyQuestBoardStateTest, MalformedBoardsLeaveReaderAndRecord) {
    Bytes extra = board("Kurt", 1, 2, 3);
    extra.push_back(9);
    Bytes cut = board("Kurt", 1, 2, 3);
    cut.pop_back();
    Bytes longName = board("Kurt", 1, 2, 3);
    longName[2] = 200;  // the name runs past the end
    const char* trailingText = "0xE9 paketinde 1 ek byte var; bu alanlar henüz çözümlenmedi.";
    for (const auto& [packet, expected] : {std::pair{extra, trailingText}, std::pair{cut, "Eksik protokol paketi."},
                                           std::pair{longName, "Invalid short text length."}}) {
        DailyQuestBoardState state;
        protocol::Reader reader{Bytes(packet)};
        reader.u8();
        QV_EXPECT_PROTOCOL_ERROR(state.accept(0xE9, reader, 1), expected, 0);
        EXPECT_EQ(reader.position(), 1u);
        EXPECT_EQ(state.current, nullptr);
    }
}

}  // namespace
}  // namespace qv::core
