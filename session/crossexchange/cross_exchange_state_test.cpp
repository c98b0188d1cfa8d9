#include "session/crossexchange/cross_exchange_state.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/packets/packet_checks.h"
#include "protocol/wire/reader.h"
#include "protocol/wire/writer.h"

namespace qv::core {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct WireOption {
    std::uint32_t itemId;
    std::uint32_t count;
    std::uint8_t index;
};

Bytes inventoryReply(std::uint32_t firstId) {
    protocol::Writer writer;
    writer.u8(0xE9).u8(0xF1).u8(0);
    for (std::uint32_t i = 0; i < 28; ++i) writer.u32(firstId + i);
    return writer.take();
}

Bytes quoteReply(std::uint32_t owner, std::uint32_t valueA, std::uint32_t valueB, std::uint8_t slot,
                 const std::vector<WireOption>& options) {
    protocol::Writer writer;
    writer.u8(0xE9).u8(0xF1).u8(1).u32(owner).u32(valueA).u32(valueB).u8(slot);
    for (std::size_t i = 0; i < 18; ++i) {
        const WireOption option = i < options.size() ? options[i] : WireOption{0, 0, 0};
        writer.u32(option.itemId).u32(option.count).u8(option.index);
    }
    return writer.take();
}

Bytes receiptReply(std::uint32_t itemId, std::uint8_t option, std::uint8_t slot) {
    protocol::Writer writer;
    writer.u8(0xE9).u8(0xF1).u8(2).u32(itemId).u8(option).u8(slot);
    return writer.take();
}

Bytes errorReply(std::uint8_t code) { return Bytes{0xE9, 0xF1, 3, code}; }

using qv::testing::expectRobust;

class CrossExchangeStateTest : public ::testing::Test {
protected:
    CrossExchangeStateTest() { reset(); }

    // A new exchange on the same recording connection.
    void reset() {
        state = std::make_unique<CrossExchangeState>([this](const Bytes& bytes) {
            if (failSend) throw std::runtime_error("socket closed");
            sent.push_back(bytes);
        });
    }

    bool offer(Bytes packet, double serverTime = 50.0) {
        protocol::Reader reader(std::move(packet));
        const int opcode = reader.u8();
        const bool taken = state->accept(opcode, reader, serverTime);
        left = reader.remaining();
        return taken;
    }

    // The panel has selected slot 20 (item 7000) and asked for a quote.
    void awaitQuote() {
        state->stage = CrossExchangeState::kAwaitingQuote;
        state->selectedSlot = 20;
        state->selectedItem.itemId = 7000;
    }

    // A quote is on hand and option 4 (item 8100) was asked for.
    void awaitReceipt() {
        awaitQuote();
        ASSERT_TRUE(offer(quoteReply(7000, 1, 250, 20, {{8100, 2, 4}, {8200, 1, 0}})));
        state->stage = CrossExchangeState::kAwaitingReceipt;
        state->chosenOption = 4;
    }

    std::vector<Bytes> sent;
    bool failSend = false;
    std::unique_ptr<CrossExchangeState> state;
    std::uint64_t left = 0;
};

TEST_F(CrossExchangeStateTest, QuoteStoresTheOfferedItems) {
    awaitQuote();
    ASSERT_TRUE(offer(quoteReply(7000, 1, 250, 20, {{8100, 2, 4}, {0, 9, 4}, {8200, 1, 17}})));
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(state->stage, CrossExchangeState::kIdle);
    EXPECT_TRUE(state->ready);
    EXPECT_EQ(state->quoteValueA, 1u);
    EXPECT_EQ(state->quoteValueB, 250u);
    EXPECT_EQ(state->options[4].itemId, 8100);
    EXPECT_EQ(state->options[4].count, 2);
    EXPECT_EQ(state->options[17].itemId, 8200);
    EXPECT_EQ(state->options[0].itemId, 0);
    EXPECT_EQ(state->revision, 1);
}

TEST_F(CrossExchangeStateTest, QuoteWithoutOptionsIsValid) {
    awaitQuote();
    state->options[3] = {5, 5, 3};
    ASSERT_TRUE(offer(quoteReply(7000, 0, 0, 20, {})));
    for (const CrossOption& option : state->options) EXPECT_EQ(option.itemId, 0);
}

TEST_F(CrossExchangeStateTest, RepliesThatDoNotMatchAreIgnored) {
    const struct {
        const char* name;
        Bytes packet;
    } cases[] = {
        {"quote for another slot", quoteReply(7000, 1, 1, 21, {{8100, 1, 4}})},
        {"quote for another item", quoteReply(7001, 1, 1, 20, {{8100, 1, 4}})},
        {"receipt for another item", receiptReply(8200, 4, 20)},
        {"receipt for another option", receiptReply(8200, 0, 20)},
        {"receipt for another slot", receiptReply(8100, 4, 21)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sent.clear();
        reset();
        awaitReceipt();
        if (std::string(c.name).rfind("quote", 0) == 0) state->stage = CrossExchangeState::kAwaitingQuote;
        const std::int32_t stage = state->stage;
        const std::int32_t revision = state->revision;
        EXPECT_TRUE(offer(c.packet));
        EXPECT_EQ(left, 0u);
        EXPECT_EQ(state->stage, stage);
        EXPECT_EQ(state->revision, revision);
        EXPECT_EQ(state->options[4].itemId, 8100);
        EXPECT_TRUE(sent.empty());
    }
}

TEST_F(CrossExchangeStateTest, ReceiptAsksForTheInventoryAndTheRefreshCompletes) {
    awaitReceipt();
    ASSERT_TRUE(offer(receiptReply(8100, 4, 20), 77.5));
    EXPECT_EQ(state->stage, CrossExchangeState::kAwaitingRefresh);
    EXPECT_EQ(state->receiptItem, 8100);
    EXPECT_FALSE(state->ready);
    EXPECT_EQ(state->receiptTime, 77.5);
    EXPECT_EQ(state->statusText, "Envanter sunucudan yenileniyor…");
    EXPECT_EQ(sent, (std::vector<Bytes>{{0x1F, 0x02}, {0xE9, 0xF1, 0x00}}));

    state->inventoryRefreshed = true;
    ASSERT_TRUE(offer(inventoryReply(300)));
    EXPECT_EQ(state->stage, CrossExchangeState::kIdle);
    EXPECT_EQ(state->inventory[0], 300);
    EXPECT_EQ(state->inventory[27], 327);
    EXPECT_EQ(state->inventoryRevision, 1);
    EXPECT_EQ(state->selectedSlot, -1);
    EXPECT_EQ(state->selectedItem.itemId, 0);
    EXPECT_EQ(state->receiptItem, 0);
    EXPECT_EQ(state->options[4].itemId, 0);
    EXPECT_TRUE(state->ready);
    EXPECT_EQ(state->statusText, "Conversion and inventory were refreshed by the server.");
}

TEST_F(CrossExchangeStateTest, InventoryRepliesByStage) {
    ASSERT_TRUE(offer(inventoryReply(1)));  // nobody asked
    EXPECT_EQ(state->revision, 0);
    EXPECT_EQ(state->inventory[0], 0);

    state->stage = CrossExchangeState::kAwaitingInventory;
    state->statusText = "asking";
    ASSERT_TRUE(offer(inventoryReply(1)));
    EXPECT_EQ(state->inventory[5], 6);
    EXPECT_EQ(state->statusText, "");
    EXPECT_TRUE(state->ready);

    state->stage = CrossExchangeState::kAwaitingRefresh;
    state->inventoryRefreshed = false;
    ASSERT_TRUE(offer(inventoryReply(100)));
    EXPECT_TRUE(state->failed);
    EXPECT_FALSE(state->ready);
    EXPECT_EQ(state->stage, CrossExchangeState::kIdle);
    EXPECT_EQ(state->inventory[5], 6);
    EXPECT_EQ(state->statusText, "The inventory reply is incomplete; log in again.");
}

TEST_F(CrossExchangeStateTest, ErrorCodesShowTheirTexts) {
    const char* texts[] = {"Source item not found.", "The selected item does not match.",
                           "This item cannot be converted.", "Not enough VC.", "Not enough Dora."};
    for (std::uint8_t code = 0; code <= 4; ++code) {
        SCOPED_TRACE(int(code));
        reset();
        awaitQuote();
        state->ready = true;
        ASSERT_TRUE(offer(errorReply(code)));
        EXPECT_EQ(state->statusText, texts[code]);
        EXPECT_EQ(state->stage, CrossExchangeState::kIdle);
        EXPECT_FALSE(state->ready);
        EXPECT_FALSE(state->failed);
        EXPECT_EQ(state->revision, 1);
    }
    reset();
    ASSERT_TRUE(offer(errorReply(3)));  // idle: nothing to report
    EXPECT_EQ(state->revision, 0);
    EXPECT_EQ(state->statusText, "");

    state->stage = CrossExchangeState::kAwaitingRefresh;
    ASSERT_TRUE(offer(errorReply(0)));
    EXPECT_TRUE(state->failed);
    EXPECT_EQ(state->statusText, "Exchange reported; the refresh reply was rejected. Log in again.");
}

TEST_F(CrossExchangeStateTest, FailedRefreshRequestStopsTheExchange) {
    awaitReceipt();
    failSend = true;
    EXPECT_THROW(offer(receiptReply(8100, 4, 20)), std::runtime_error);
    EXPECT_TRUE(state->failed);
    EXPECT_EQ(state->stage, CrossExchangeState::kIdle);
    EXPECT_EQ(state->statusText, "The exchange connection is unclear; log in again.");

    reset();
    state->stage = CrossExchangeState::kAwaitingQuote;
    state->ready = true;
    EXPECT_THROW(state->sendPacket({0xE9, 0xF1, 0x01}, false), std::runtime_error);
    EXPECT_FALSE(state->failed);
    EXPECT_FALSE(state->ready);
    EXPECT_EQ(state->stage, CrossExchangeState::kIdle);
    EXPECT_EQ(state->revision, 1);
}

TEST_F(CrossExchangeStateTest, MalformedRepliesLeaveStateAndReader) {
    Bytes extra = receiptReply(8100, 4, 20);
    extra.push_back(0);
    Bytes shortInventory = inventoryReply(1);
    shortInventory.pop_back();
    const struct {
        const char* name;
        Bytes packet;
        const char* error;
    } cases[] = {
        {"repeated option index", quoteReply(7000, 1, 1, 20, {{8100, 1, 4}, {8200, 1, 4}}), "Cross option index"},
        {"option index 18", quoteReply(7000, 1, 1, 20, {{8100, 1, 18}}), "Cross option index"},
        {"quote valueA 2", quoteReply(7000, 2, 1, 20, {}), "Cross quote owner"},
        {"quote slot 13", quoteReply(7000, 1, 1, 13, {}), "Cross quote owner"},
        {"quote slot 42", quoteReply(7000, 1, 1, 42, {}), "Cross quote owner"},
        {"receipt item 0", receiptReply(0, 4, 20), "Cross receipt owner"},
        {"receipt option 18", receiptReply(8100, 18, 20), "Cross receipt owner"},
        {"receipt slot 42", receiptReply(8100, 4, 42), "Cross receipt owner"},
        {"error code 5", errorReply(5), "Cross error code"},
        {"kind 4", Bytes{0xE9, 0xF1, 4}, "Cross opcode"},
        {"no kind", Bytes{0xE9, 0xF1}, "Eksik protokol paketi."},
        {"short inventory", shortInventory, "Eksik protokol paketi."},
        {"extra byte", extra, "0xE9 paketinde 1 ek byte var; bu alanlar henüz çözümlenmedi."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sent.clear();
        reset();
        awaitReceipt();
        const std::int32_t revision = state->revision;
        protocol::Reader reader(Bytes(c.packet));
        const int opcode = reader.u8();
        QV_EXPECT_PROTOCOL_ERROR(state->accept(opcode, reader, 1.0), c.error, 0);
        EXPECT_EQ(reader.position(), 1u);
        EXPECT_EQ(state->stage, CrossExchangeState::kAwaitingReceipt);
        EXPECT_EQ(state->revision, revision);
        EXPECT_TRUE(sent.empty());
    }
}

TEST_F(CrossExchangeStateTest, OtherPacketsAreNotTaken) {
    for (Bytes packet : {Bytes{0xE9}, Bytes{0xE9, 0xF2, 3, 0}, Bytes{0xE8, 0xF1, 3, 0}}) {
        const std::size_t size = packet.size();
        EXPECT_FALSE(offer(std::move(packet)));
        EXPECT_EQ(left, size - 1);
    }
}

TEST(CrossExchangeStateRobustTest, DamagedRepliesFailCleanly) {
    const auto onExchange = [](Bytes packet) {
        CrossExchangeState state([](const Bytes&) {});
        state.stage = CrossExchangeState::kAwaitingReceipt;
        state.selectedSlot = 20;
        state.chosenOption = 4;
        state.options[4] = {8100, 1, 4};
        protocol::Reader reader(std::move(packet));
        const int opcode = reader.u8();
        state.accept(opcode, reader, 1.0);
    };
    for (const Bytes& good : {inventoryReply(1), quoteReply(7000, 1, 2, 20, {{8100, 1, 4}, {8200, 2, 17}}),
                              receiptReply(8100, 4, 20), errorReply(2)}) {
        expectRobust(good, onExchange);
    }
}

}  // namespace
}  // namespace qv::core
