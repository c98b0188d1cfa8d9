#include "session/bank/bank_state.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/snapshot/snapshot.h"
#include "protocol/opcodes/world.h"
#include "testing/packets/packet_checks.h"
#include "protocol/wire/reader.h"
#include "protocol/wire/writer.h"
#include "session/gamelog/game_log_test_support.h"
#include "session/services/state_services.h"
#include "testing/support/seeds.h"

namespace qv::core {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::uint32_t kRed = 0xFFFF3B3Bu;
constexpr std::uint32_t kBlue = 0xFF6565FFu;
constexpr std::uint32_t kGold = 0xFFFFD959u;
constexpr std::uint32_t kLoot = 0xFF9B9BFFu;

struct Row {
    std::size_t slot;
    std::uint32_t id;
    std::uint16_t count;
};

void writeItem(protocol::Writer& writer, std::uint32_t id, std::uint16_t count, std::uint32_t serial = 0) {
    writer.u32(id).u16(30).u16(count).u8(0).u32(serial);
    if (serial != 0) {
        writer.writeString16("made by Aylin");
        for (int i = 0; i < 7; ++i) writer.u8(0);
    }
    writer.u32(0);
}

Bytes warehouseList(std::uint32_t zell, const std::vector<Row>& rows, std::size_t slots = 192) {
    protocol::Writer writer;
    writer.u8(0x45).u8(1).u8(1).u32(zell);
    for (std::size_t slot = 0; slot < slots; ++slot) {
        const Row* row = nullptr;
        for (const Row& r : rows) row = r.slot == slot ? &r : row;
        writeItem(writer, row ? row->id : 0, row ? row->count : 0, row ? 555 : 0);
    }
    return writer.take();
}

std::shared_ptr<const Item> item(std::uint64_t id, std::int32_t count) {
    auto made = std::make_shared<Item>();
    made->id = id;
    made->count = count;
    made->durability = 30;
    return made;
}

class BankStateTest : public ::testing::Test {
protected:
    BankStateTest() : bank([this](const Bytes& bytes) { sent.push_back(bytes); }) {
        services.log = &log;
        bank.services = &services;
        bank.onNotice = [this] { ++noticeCalls; };
    }

    bool offer(Bytes packet, double serverTime = 20.0) {
        protocol::Reader reader(std::move(packet));
        const int opcode = reader.u8();
        return bank.accept(opcode, reader, snapshot, serverTime);
    }

    std::vector<std::pair<std::string, std::uint32_t>> lines() const {
        return test::textAndColourOf(log);
    }

    void openVip() {
        bank.bankOpcode = protocol::op::kVipBank;
        bank.items.assign(BankState::kVipSlots, nullptr);
        bank.opened = true;
    }

    GameLog log;
    StateServices services;
    std::vector<Bytes> sent;
    int noticeCalls = 0;
    BankState bank;
    Snapshot snapshot;
};

TEST_F(BankStateTest, OtherOpcodesAreNotConsumed) {
    protocol::Reader reader(Bytes{0x46, 0x01, 0x01});
    reader.u8();
    EXPECT_FALSE(bank.accept(0x46, reader, snapshot, 1.0));
    EXPECT_EQ(reader.position(), 1u);
}

TEST_F(BankStateTest, WarehouseNoticesAreCountedOnly) {
    EXPECT_TRUE(offer({0x45, 16, 9, 9, 9}));
    EXPECT_EQ(bank.ignoredNotices, 1);
    EXPECT_EQ(bank.revision, 0);
}

TEST_F(BankStateTest, ItemListFillsTheOpenBank) {
    bank.pendingOp = 1;
    const Bytes list = warehouseList(12345, {{5, 150, 3}, {191, 160, 1}});
    // The session replies fuzzer's first byte: warehouse open, list pending.
    qv::testing::writeSeed("session_replies", "warehouse_list", "\x10" + std::string(list.begin(), list.end()));
    ASSERT_TRUE(offer(list));
    EXPECT_TRUE(bank.opened);
    EXPECT_EQ(bank.pendingOp, 0);
    EXPECT_EQ(bank.bankZell, 12345);
    ASSERT_EQ(bank.items.size(), 192u);
    ASSERT_NE(bank.items[5], nullptr);
    EXPECT_EQ(bank.items[5]->count, 3);
    EXPECT_EQ(bank.items[5]->serialText, "made by Aylin");
    EXPECT_EQ(bank.items[191]->id, 160u);
    EXPECT_EQ(bank.items[0], nullptr);
    EXPECT_EQ(bank.revision, 1);
}

TEST_F(BankStateTest, VipListCarriesItsHeader) {
    bank.bankOpcode = protocol::op::kVipBank;
    bank.pendingOp = 11;
    bank.bankZell = 7;
    protocol::Writer writer;
    writer.u8(0x8B).u8(1).u8(1).u8(1).u8(0).u32(86400).u32(9);
    for (int i = 0; i < 11; ++i) writer.u8(0xAA);
    for (std::size_t slot = 0; slot < BankState::kVipSlots; ++slot) writeItem(writer, slot == 47 ? 150 : 0, 1);
    ASSERT_TRUE(offer(writer.take()));
    EXPECT_EQ(bank.items.size(), 48u);
    EXPECT_EQ(bank.items[47]->id, 150u);
    EXPECT_TRUE(bank.hasPassword);
    EXPECT_FALSE(bank.keyFlag);
    EXPECT_EQ(bank.keyExpiry, 86400u);
    EXPECT_EQ(bank.listValue, 9);
    EXPECT_EQ(bank.bankZell, 0);
}

TEST_F(BankStateTest, ListsThatAreNotAwaitedOrAreShortChangeNothing) {
    ASSERT_TRUE(offer(warehouseList(500, {{5, 150, 3}})));   // no list pending
    EXPECT_FALSE(bank.opened);
    EXPECT_EQ(bank.items[5], nullptr);

    bank.pendingOp = 1;
    QV_EXPECT_PROTOCOL_ERROR(offer(warehouseList(500, {{5, 150, 3}}, 191)), "Eksik protokol paketi.", 0);
    EXPECT_FALSE(bank.opened);
    EXPECT_EQ(bank.pendingOp, 1);
    EXPECT_EQ(bank.bankZell, 0);
    EXPECT_EQ(bank.revision, 0);
}

TEST_F(BankStateTest, PasswordReplies) {
    struct Case {
        const char* name;
        Bytes packet;
        int pendingOp;
        bool passwordRequired;
        const char* status;
        bool redLine;
    };
    const Case cases[] = {
        {"opens without password", {0x8B, 11, 1, 0}, 11, false, "", false},
        {"asks for the password", {0x8B, 11, 1, 1}, 0, true, "Enter the VIP bank password", false},
        {"no flag byte", {0x8B, 11, 1}, 0, true, "Enter the VIP bank password", false},
        {"refused", {0x8B, 11, 3}, 0, true, "Password not accepted", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameLog fresh;
        services.log = &fresh;
        openVip();
        bank.pendingOp = 1;
        bank.statusText.clear();
        const auto before = bank.revision;
        ASSERT_TRUE(offer(c.packet));
        EXPECT_EQ(bank.pendingOp, c.pendingOp);
        EXPECT_EQ(bank.passwordRequired, c.passwordRequired);
        EXPECT_EQ(bank.statusText, c.status);
        EXPECT_EQ(bank.revision, before + 1);
        EXPECT_EQ(fresh.size(), c.redLine ? 1u : 0u);
        if (c.redLine) {
            EXPECT_EQ(fresh.lines()[0].colour, kRed);
        }
    }
    services.log = &log;
}

TEST_F(BankStateTest, DoraDepositMovesBothTotals) {
    bank.bankZell = 1000;
    snapshot.zell = 8000;
    bank.pendingMove = BankMove{2, 2, {}, {}, 5000, BankState::kDoraItemId, 8000, false, nullptr, nullptr};
    ASSERT_TRUE(offer({0x45, 2, 1}));
    EXPECT_EQ(bank.bankZell, 6000);
    EXPECT_EQ(snapshot.zell, 3000u);
    EXPECT_EQ(bank.statusText, "Completed");
    EXPECT_FALSE(bank.pendingMove.has_value());
    EXPECT_EQ(bank.lastMove.counter, 1);
    EXPECT_EQ(lines(), (std::vector<std::pair<std::string, std::uint32_t>>{{"5,000 Dora deposited to the bank", kLoot}}));
    EXPECT_EQ(log.lines()[0].icon, -900000000);
    EXPECT_EQ(log.lines()[0].style, 2);
}

TEST_F(BankStateTest, DoraMoveAgainstAChangedTotalAsksForALogin) {
    bank.bankZell = 1000;
    snapshot.zell = 7000;
    bank.pendingMove = BankMove{2, 2, {}, {}, 5000, BankState::kDoraItemId, 8000, false, nullptr, nullptr};
    ASSERT_TRUE(offer({0x45, 2, 1}));
    EXPECT_EQ(bank.bankZell, 1000);
    EXPECT_EQ(snapshot.zell, 7000u);
    EXPECT_TRUE(bank.needsRelog);
    EXPECT_EQ(bank.statusText, "Your Dora changed. Log in again to check.");
    EXPECT_EQ(lines(), (std::vector<std::pair<std::string, std::uint32_t>>{
                           {"Your Dora changed. Log in again to check.", kRed}}));
}

TEST_F(BankStateTest, WithdrawingMovesAllOrPartOfAStack) {
    struct Case {
        const char* name;
        std::int64_t amount;
        int bankLeft;       // 0: the slot is empty
        const char* line;
    };
    const Case cases[] = {
        {"whole stack", 5, 0, "150 \u00D75 withdrawn from the bank"},
        {"part of it", 2, 3, "150 \u00D72 withdrawn from the bank"},
        {"one", 1, 4, "150 withdrawn from the bank"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameLog fresh;
        services.log = &fresh;
        snapshot = Snapshot{};
        bank.items.assign(BankState::kBankSlots, nullptr);
        bank.items[7] = item(150, 5);
        snapshot.items[20] = item(150, 1);
        const BankLocation from{BankLocation::Area::kBank, 7};
        const BankLocation to{BankLocation::Area::kInventory, 20};
        bank.pendingMove = BankMove{3, 3, from, to, c.amount, 150, 0, false, bank.items[7], snapshot.items[20]};
        const int notices = noticeCalls;
        ASSERT_TRUE(offer({0x45, 3, 1}));
        EXPECT_EQ(snapshot.items[20]->count, 1 + c.amount);
        EXPECT_EQ(snapshot.itemsRevision, 1u);
        if (c.bankLeft == 0) {
            EXPECT_EQ(bank.items[7], nullptr);
        } else {
            ASSERT_NE(bank.items[7], nullptr);
            EXPECT_EQ(bank.items[7]->count, c.bankLeft);
        }
        EXPECT_EQ(noticeCalls, notices + 1);
        ASSERT_EQ(fresh.size(), 1u);
        EXPECT_EQ(fresh.lines()[0].text, c.line);
        EXPECT_EQ(fresh.lines()[0].colour, kLoot);
        EXPECT_EQ(fresh.lines()[0].icon, -150);
    }
    services.log = &log;
}

TEST_F(BankStateTest, MoveOfAChangedItemIsNotApplied) {
    bank.items[7] = item(150, 5);
    const BankLocation from{BankLocation::Area::kBank, 7};
    const BankLocation to{BankLocation::Area::kInventory, 20};
    bank.pendingMove = BankMove{3, 3, from, to, 2, 150, 0, false, item(150, 6), nullptr};
    ASSERT_TRUE(offer({0x45, 3, 1}));
    EXPECT_EQ(bank.items[7]->count, 5);
    EXPECT_EQ(snapshot.items[20], nullptr);
    EXPECT_TRUE(bank.needsRelog);
    EXPECT_EQ(bank.statusText, "The item state changed. Log in again to check safely.");
    EXPECT_EQ(noticeCalls, 0);
}

TEST_F(BankStateTest, RejectedMoveAndUnmatchedRepliesAreReported) {
    bank.pendingMove = BankMove{2, 2, {}, {}, 10, 150, 0, false, nullptr, nullptr};
    ASSERT_TRUE(offer({0xD1, 2, 1}));   // the remote bank is not open: no effect
    EXPECT_TRUE(bank.pendingMove.has_value());
    ASSERT_TRUE(offer({0x45, 4, 1}));   // another sub-opcode: no effect
    EXPECT_TRUE(bank.pendingMove.has_value());
    ASSERT_TRUE(offer({0x45, 2, 4}));
    EXPECT_EQ(bank.statusText, "Bank action rejected (4); check access, the item and free slots");
    EXPECT_EQ(lines().back().second, kRed);
    EXPECT_EQ(bank.lastMove.result, 4);
}

TEST_F(BankStateTest, ConsumedKeyActivationUsesOneKeyAndReloadsTheList) {
    openVip();
    snapshot.items[20] = item(800, 3);
    bank.keyIndex = 20;
    bank.keyItem = *snapshot.items[20];
    bank.keyConsumes = true;
    bank.pendingOp = 6;
    protocol::Writer writer;
    writer.u8(0x8B).u8(6).u8(1).u8(1).u32(2592000);
    ASSERT_TRUE(offer(writer.take(), 33.0));
    EXPECT_EQ(snapshot.items[20]->count, 2);
    EXPECT_EQ(snapshot.itemsRevision, 1u);
    EXPECT_EQ(bank.keyExpiry, 2592000u);
    EXPECT_FALSE(bank.keyConsumes);
    EXPECT_EQ(bank.statusText, "Completed");
    EXPECT_EQ(lines(), (std::vector<std::pair<std::string, std::uint32_t>>{{"VIP bank key activated", kBlue}}));
    EXPECT_EQ(sent, (std::vector<Bytes>{{0x8B, 0x01, 0, 0, 0, 0}}));
    EXPECT_EQ(bank.pendingOp, 1);
    EXPECT_EQ(bank.requestTime, 33.0);
}

TEST_F(BankStateTest, KeyActivationWithAMovedKeyNeedsALogin) {
    openVip();
    snapshot.items[20] = item(801, 1);
    bank.keyIndex = 20;
    bank.keyItem = *item(800, 1);
    bank.pendingOp = 6;
    protocol::Writer writer;
    writer.u8(0x8B).u8(6).u8(1).u8(0).u32(100);
    ASSERT_TRUE(offer(writer.take()));
    EXPECT_EQ(snapshot.items[20]->id, 801u);
    EXPECT_TRUE(bank.needsRelog);
    EXPECT_EQ(lines(), (std::vector<std::pair<std::string, std::uint32_t>>{
                           {"The VIP key result is unknown; log in again to check", kRed}}));
    EXPECT_TRUE(sent.empty());
}

TEST_F(BankStateTest, KeyActivationRefusals) {
    struct Case {
        int result;
        bool consumes;
        const char* text;
        std::uint32_t colour;
        bool reloads;
    };
    const Case cases[] = {
        {3, false, "Finish trading before using a VIP bank key.", kRed, false},
        {4, false, "Close your merchant before using a VIP bank key.", kRed, false},
        {5, false, "Stop mining before using a VIP bank key.", kRed, false},
        {6, false, "Stop fishing before using a VIP bank key.", kRed, false},
        {7, false, "Stop Diviv before using a VIP bank key.", kRed, false},
        {8, false, "VIP bank keys cannot be used during Dizedivura War.", kRed, false},
        {12, false, "Your active VIP bank key already lasts at least as long. The new key was kept.", kRed, false},
        {13, false, "Your VIP bank has more than 30 days remaining. The new key was kept.", kRed, false},
        {9, false, "Bank access/action rejected (9); check permission, distance and bank requirements", kRed, false},
        {12, true, "Your VIP bank key is already active; the new key was kept", kGold, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        GameLog fresh;
        services.log = &fresh;
        sent.clear();
        openVip();
        bank.pendingOp = 6;
        bank.keyConsumes = c.consumes;
        ASSERT_TRUE(offer({0x8B, 6, static_cast<std::uint8_t>(c.result)}));
        EXPECT_EQ(bank.pendingOp, c.reloads ? 1 : 0);
        EXPECT_FALSE(bank.keyConsumes);
        ASSERT_EQ(fresh.size(), 1u);
        EXPECT_EQ(fresh.lines()[0].text, c.text);
        EXPECT_EQ(fresh.lines()[0].colour, c.colour);
        EXPECT_EQ(sent.size(), c.reloads ? 1u : 0u);
    }
    services.log = &log;
}

TEST_F(BankStateTest, OpeningRefusals) {
    struct Case {
        int opcode;
        int result;
        const char* text;
    };
    const Case cases[] = {
        {0x8B, 21, "Remote VIP bank needs an active key. Visit a warehouse NPC."},
        {0x45, 2, "Opening the bank in this zone costs 10,000 Dora"},
        {0x8B, 2, "Bank access/action rejected (2); check permission, distance and bank requirements"},
        {0x45, 21, "Bank access/action rejected (21); check permission, distance and bank requirements"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        bank.bankOpcode = c.opcode;
        bank.pendingOp = 1;
        ASSERT_TRUE(offer({static_cast<std::uint8_t>(c.opcode), 1, static_cast<std::uint8_t>(c.result)}));
        EXPECT_EQ(bank.pendingOp, 0);
        EXPECT_EQ(bank.statusText, c.text);
        EXPECT_EQ(lines().back(), (std::pair<std::string, std::uint32_t>{c.text, kRed}));
    }
}

TEST_F(BankStateTest, PasswordChangesAndRemoteMovesFollowUp) {
    openVip();
    bank.pendingOp = 9;
    bank.hasPassword = true;
    bank.remoteFlag = true;
    ASSERT_TRUE(offer({0x8B, 9, 1}));
    EXPECT_FALSE(bank.hasPassword);
    EXPECT_FALSE(bank.remoteFlag);
    EXPECT_EQ(lines().back(), (std::pair<std::string, std::uint32_t>{"Bank action completed", kBlue}));

    bank.bankOpcode = protocol::op::kRemoteBank;
    bank.npcId = 0x01020304;
    ASSERT_TRUE(offer({0xD1, 3, 1, 0xEE}, 41.5));
    EXPECT_EQ(sent, (std::vector<Bytes>{{0xD1, 0x01, 0x04, 0x03, 0x02, 0x01}}));
    EXPECT_EQ(bank.pendingOp, 1);
    EXPECT_EQ(bank.requestTime, 41.5);
}

}  // namespace
}  // namespace qv::core
