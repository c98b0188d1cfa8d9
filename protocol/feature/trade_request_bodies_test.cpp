#include "protocol/feature/trade_request_bodies.h"

#include <vector>

#include <gtest/gtest.h>

#include "protocol/wire/writer.h"
#include "testing/packets/packet_checks.h"

namespace qv::core::protocol {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(TradeRequestBodiesTest, AddItemPutsCoinsInTheirOwnSlot) {
    struct Case {
        std::int32_t bagSlot;
        std::int64_t itemId;
        std::uint32_t count;
        Bytes expected;
    };
    const Case cases[] = {
        {30, kCoinItemId, 7, {255, 0x00, 0xE9, 0xA4, 0x35, 7, 0, 0, 0}},
        {14, 150, 1, {0, 150, 0, 0, 0, 1, 0, 0, 0}},
        {41, 0x01020304, 0x0A0B, {27, 4, 3, 2, 1, 0x0B, 0x0A, 0, 0}},
    };
    for (const Case& c : cases) {
        Writer writer;
        writeTradeAddItem(writer, c.bagSlot, c.itemId, c.count);
        EXPECT_EQ(writer.take(), c.expected) << "slot " << c.bagSlot;
    }
}

TEST(TradeRequestBodiesTest, AddItemRefusesSlotsOutsideTheBag) {
    // Slot 13 would have been sent as 255, the coin slot; 42 as 28, past the bag.
    for (const std::int32_t bagSlot : {13, 42, 0, -1, 300}) {
        SCOPED_TRACE(bagSlot);
        Writer writer;
        QV_EXPECT_PROTOCOL_ERROR(writeTradeAddItem(writer, bagSlot, 150, 1), "Invalid trade item slot.", 0);
        EXPECT_TRUE(writer.take().empty());
    }
}

TEST(TradeRequestBodiesTest, AskAnswerAndHandlerReply) {
    Writer writer;
    writeTradeAsk(writer, 0x1234);
    writeTradeAnswer(writer, true);
    writeTradeAnswer(writer, false);
    writeTradeHandlerReply(writer);
    EXPECT_EQ(writer.take(), (Bytes{0x34, 0x12, 1, 0, 0}));
}

}  // namespace
}  // namespace qv::core::protocol
