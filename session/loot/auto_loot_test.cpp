#include "session/loot/auto_loot.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "assets/items/item_catalog.h"
#include "assets/items/item_catalog_test_support.h"
#include "core/snapshot/item.h"
#include "core/snapshot/snapshot.h"
#include "protocol/opcodes/world.h"
#include "session/services/reply_seed_test_support.h"
#include "testing/packets/packet_checks.h"
#include "protocol/wire/reader.h"
#include "protocol/wire/writer.h"
#include "session/gamelog/game_log.h"
#include "testing/fixtures/item_tables.h"
#include "testing/support/seeds.h"

namespace qv::core {
namespace {

// Numbers the fuzz seeds the tests' packets leave behind.
int nextSeed = 0;

using protocol::Writer;

constexpr std::uint32_t kRed = 0xFFFF3B3Bu;
constexpr std::uint32_t kLootColour = 0xFF9B9BFFu;
constexpr std::int64_t kBox = 5000;

Writer drop(std::uint32_t owner, std::uint32_t box) {
    Writer writer;
    writer.u8(protocol::op::kLootBoxDropped).u32(owner).u32(box).u8(0);
    return writer;
}

Writer contents(std::uint32_t box, const std::vector<std::pair<std::uint32_t, std::uint16_t>>& rows) {
    Writer writer;
    writer.u8(protocol::op::kLootBoxContents).u32(box).u8(1);
    for (const auto& [id, count] : rows) writer.u32(id).u16(count);
    return writer;
}

Writer ownLoot(std::uint8_t sub, std::uint32_t box, std::uint8_t inventorySlot, std::uint32_t itemId,
               std::uint16_t count, std::uint32_t dora, std::uint16_t boxSlot) {
    Writer writer;
    writer.u8(protocol::op::kLootResult).u8(sub).u32(box).u8(inventorySlot).u32(itemId);
    if (sub != 2) writer.u16(count);
    writer.u32(dora).u16(boxSlot);
    return writer;
}

Writer partyLoot(std::uint32_t box, std::uint32_t itemId, std::string_view rawName, std::uint16_t boxSlot) {
    Writer writer;
    writer.u8(protocol::op::kLootResult).u8(3).u32(box).u32(itemId).writeString16(rawName).u16(boxSlot);
    return writer;
}

Writer refusal(std::uint8_t sub) {
    Writer writer;
    writer.u8(protocol::op::kLootResult).u8(sub);
    return writer;
}

std::vector<std::pair<std::uint32_t, std::uint16_t>> eightItems() {
    return {{100, 1}, {101, 2}, {0, 0}, {102, 0}, {0, 0}, {0, 0}, {0, 0}, {103, 5}};
}

// Item 100 "Kılıç" and item 101 "Zırh" with durability 77 in the table's
// durability column.
std::string itemTable() {
    qv::testing::CompactItemTableWriter writer;
    writer.addItem(100, {}, "K\u0131l\u0131\u00E7");
    qv::testing::CompactItemTableWriter::Values durable{};
    durable[kDurabilityColumn] = 77;
    writer.addItem(101, durable, "Z\u0131rh");
    return writer.bytes();
}

class AutoLootTest : public ::testing::Test {
protected:
    AutoLootTest() : loot([this](const std::vector<std::uint8_t>& bytes) { sent.push_back(bytes); }) {
        services.log = &log;
        services.catalog = [this] { return catalogFixture.catalog.get(); };
        loot.services = &services;
        snapshot.zell = 100;
        snapshot.itemsRevision = 4;
    }

    bool offer(Writer writer, double serverTime = 100.0) {
        std::vector<std::uint8_t> bytes = writer.take();
        test::seedReply("feature_replies_a", "loot-" + std::to_string(nextSeed++), 2, bytes);
        protocol::Reader reader(std::move(bytes));
        const int opcode = reader.u8();
        return loot.accept(opcode, reader, snapshot, serverTime);
    }

    // Drops box kBox, opens it and receives its eight slots.
    void openWithContents() {
        ASSERT_TRUE(offer(drop(77, kBox)));
        loot.openBox = loot.findBox(kBox);
        loot.awaiting = true;
        loot.requestedSlot = -1;
        ASSERT_TRUE(offer(contents(kBox, eightItems())));
    }

    void askForSlot(int slot) {
        loot.awaiting = true;
        loot.requestedSlot = slot;
    }

    std::vector<std::int64_t> boxIds() const {
        std::vector<std::int64_t> ids;
        for (const auto& entry : loot.boxes) ids.push_back(entry.first);
        return ids;
    }

    test::CatalogFolder catalogFixture{itemTable()};
    GameLog log;
    StateServices services;
    std::vector<std::vector<std::uint8_t>> sent;
    AutoLoot loot;
    Snapshot snapshot;
};

TEST_F(AutoLootTest, DropsKeepValidNewBoxes) {
    EXPECT_TRUE(offer(drop(1, 2100000000)));
    EXPECT_TRUE(offer(drop(1, 2100000001)));
    EXPECT_TRUE(offer(drop(1, 0)));
    EXPECT_TRUE(offer(drop(2, 2100000000)));
    EXPECT_EQ(boxIds(), (std::vector<std::int64_t>{2100000000}));
    EXPECT_EQ(loot.findBox(2100000000)->ownerId, 1);
    EXPECT_EQ(loot.seenBoxes.size(), 1u);
}

// The first eight floats of an NPC record: id, first value, x, z, height,
// scale, heading, speed.
std::vector<float> npcRecord(float id, float x, float z, float height) {
    return {id, 1.0f, x, z, height, 1.0f, 0.0f, 0.0f};
}

TEST_F(AutoLootTest, DropTakesTheOwnersPositionFromTheNpcRecords) {
    std::vector<float> records = npcRecord(77.0f, 1.0f, 3.0f, 2.0f);
    for (float value : npcRecord(std::nanf(""), 0.0f, 0.0f, 0.0f)) records.push_back(value);
    records.push_back(99.0f);  // a partial record is ignored
    loot.rememberNpcPositions(records, 90.0);
    EXPECT_EQ(loot.positions.size(), 2u);
    EXPECT_EQ(loot.positions.count(0), 1u) << "NaN ids are kept under 0";

    ASSERT_TRUE(offer(drop(77, kBox), 100.0));
    const auto box = loot.findBox(kBox);
    ASSERT_TRUE(box->hasPosition);
    EXPECT_EQ(box->position, (std::array<float, 3>{1.0f, 2.0f, 3.0f}));
    EXPECT_DOUBLE_EQ(box->droppedAt, 100.0);

    loot.rememberNpcPositions(npcRecord(3e10f, 5.0f, 6.0f, 7.0f), 110.0);
    EXPECT_EQ(loot.positions.count(2147483647), 1u) << "ids beyond the int range saturate";
    ASSERT_TRUE(offer(drop(77, kBox + 1), 116.0));
    EXPECT_FALSE(loot.findBox(kBox + 1)->hasPosition) << "positions older than 25 s are forgotten at a drop";
    EXPECT_EQ(loot.positions.count(77), 0u);
    EXPECT_EQ(loot.positions.count(2147483647), 1u);
}

// The snapshot's object list holds (id, kind) pairs: no position can be cut
// from it, so a drop without NPC records knows no position.
TEST_F(AutoLootTest, TheObjectListGivesNoPositions) {
    snapshot.worldObjects = {{77.0f, 3.0f}, {1.0f, 3.0f}, {2.0f, 0.0f}, {0.0f, 0.0f},
                             {5.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}};
    ASSERT_TRUE(offer(drop(77, kBox), 100.0));
    EXPECT_FALSE(loot.findBox(kBox)->hasPosition);
    EXPECT_TRUE(loot.positions.empty());
}

TEST_F(AutoLootTest, KeepsAtMost128BoxesAndSeenIds) {
    for (std::uint32_t id = 1; id <= 128; ++id) ASSERT_TRUE(offer(drop(1, id)));
    loot.openBox = loot.findBox(1);
    loot.awaiting = true;
    loot.currentBox = 1;
    ASSERT_TRUE(offer(drop(1, 129)));
    EXPECT_EQ(loot.boxes.size(), 128u);
    EXPECT_EQ(loot.boxes.front().first, 2);
    EXPECT_EQ(loot.boxes.back().first, 129);
    EXPECT_EQ(loot.openBox, nullptr);
    EXPECT_FALSE(loot.awaiting);
    EXPECT_EQ(loot.currentBox, 0);
    EXPECT_EQ(loot.seenBoxes.size(), 128u);
    EXPECT_EQ(loot.seenBoxes.front().first, 2);
    // Id 1 was forgotten by the seen list, so it may drop again.
    ASSERT_TRUE(offer(drop(1, 1)));
    EXPECT_EQ(loot.boxes.back().first, 1);
}

TEST_F(AutoLootTest, ContentsFillTheOpenBox) {
    openWithContents();
    const auto box = loot.findBox(kBox);
    ASSERT_TRUE(box->itemIds.has_value());
    EXPECT_EQ(*box->itemIds, (std::vector<std::int64_t>{100, 101, 0, 0, 0, 0, 0, 103}));
    EXPECT_EQ(*box->counts, (std::vector<std::int32_t>{1, 2, 0, 0, 0, 0, 0, 5}));
    EXPECT_FALSE(loot.awaiting);
    EXPECT_EQ(loot.statusText, "");

    std::vector<std::pair<std::uint32_t, std::uint16_t>> twelve(12, {7, 1});
    loot.awaiting = true;
    ASSERT_TRUE(offer(contents(kBox, twelve)));
    EXPECT_EQ(box->itemIds->size(), 12u);
}

TEST_F(AutoLootTest, ContentsRules) {
    ASSERT_TRUE(offer(drop(77, kBox)));
    ASSERT_TRUE(offer(drop(77, kBox + 1)));
    loot.openBox = loot.findBox(kBox);
    loot.awaiting = true;

    std::vector<std::pair<std::uint32_t, std::uint16_t>> ten(10, {7, 1});
    QV_EXPECT_PROTOCOL_ERROR(offer(contents(kBox, ten)), "Invalid loot box contents", 0);
    Writer ragged = contents(kBox, eightItems());
    ragged.u8(0);
    QV_EXPECT_PROTOCOL_ERROR(offer(std::move(ragged)), "Invalid loot box contents", 0);
    EXPECT_FALSE(loot.findBox(kBox)->itemIds.has_value());
    EXPECT_TRUE(loot.awaiting);

    // Another box, or a take request in flight: consumed, nothing changes.
    ASSERT_TRUE(offer(contents(kBox + 1, eightItems())));
    EXPECT_FALSE(loot.findBox(kBox + 1)->itemIds.has_value());
    loot.requestedSlot = 2;
    ASSERT_TRUE(offer(contents(kBox, eightItems())));
    EXPECT_FALSE(loot.findBox(kBox)->itemIds.has_value());

    // The server says the open box cannot be looted.
    loot.requestedSlot = -1;
    Writer gone;
    gone.u8(protocol::op::kLootBoxContents).u32(kBox).u8(0).u32(0).u8(0).u8(0);
    ASSERT_TRUE(offer(std::move(gone)));
    EXPECT_EQ(boxIds(), (std::vector<std::int64_t>{kBox + 1}));
    EXPECT_EQ(loot.openBox, nullptr);
    EXPECT_EQ(loot.statusText, "The box can no longer be looted");
}

TEST_F(AutoLootTest, OwnLootIntoTheInventory) {
    openWithContents();
    loot.catalog = catalogFixture.catalog;
    askForSlot(1);
    ASSERT_TRUE(offer(ownLoot(1, kBox, 3, 101, 2, 4500, 1)));
    const auto& slot = snapshot.items[14 + 3];
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->id, 101u);
    EXPECT_EQ(slot->count, 2);
    EXPECT_EQ(slot->durability, 77);
    EXPECT_EQ(snapshot.itemsRevision, 5u);
    EXPECT_EQ(snapshot.zell, 4500u);
    EXPECT_EQ(loot.statusText, "Looted: Z\u0131rh");
    EXPECT_FALSE(loot.awaiting);
    EXPECT_EQ((*loot.findBox(kBox)->itemIds)[1], 0);
    EXPECT_TRUE(log.lines().empty());

    // The same item again stacks onto the copy that is there.
    auto worn = std::make_shared<Item>(*slot);
    worn->durability = 12;
    snapshot.items[14 + 3] = worn;
    ASSERT_TRUE(offer(ownLoot(5, kBox, 3, 101, 7, 4500, 7)));
    EXPECT_EQ(snapshot.items[14 + 3]->count, 7);
    EXPECT_EQ(snapshot.items[14 + 3]->durability, 12);

    loot.catalog.reset();
    ASSERT_TRUE(offer(ownLoot(1, kBox, 4, 100, 1, 4500, 0)));
    EXPECT_EQ(loot.statusText, "Looted: #100");
}

TEST_F(AutoLootTest, DoraOnly) {
    ASSERT_TRUE(offer(ownLoot(2, kBox, 255, 900000, 0, 12345, 3)));
    EXPECT_EQ(snapshot.zell, 12345u);
    EXPECT_EQ(snapshot.itemsRevision, 4u);
    EXPECT_EQ(loot.statusText, "Dora received");
}

TEST_F(AutoLootTest, TakingTheLastItemRemovesTheBox) {
    openWithContents();
    loot.taking = true;
    loot.takingSlot = 7;
    loot.currentBox = kBox;
    for (std::uint16_t slot : {0, 1, 7}) {
        askForSlot(slot);
        ASSERT_TRUE(offer(ownLoot(1, kBox, 255, 100, 1, 50, slot)));
    }
    EXPECT_TRUE(loot.boxes.empty());
    EXPECT_EQ(loot.openBox, nullptr);
    EXPECT_FALSE(loot.awaiting);
    EXPECT_EQ(loot.requestedSlot, -1);
    EXPECT_FALSE(loot.taking);
    EXPECT_EQ(loot.takingSlot, -1);
    EXPECT_EQ(loot.currentBox, 0);
}

// A refused own-loot reply must not leave the inventory, the Dora total or
// the status line half-written.
TEST_F(AutoLootTest, RefusedOwnLootChangesNothing) {
    openWithContents();
    loot.statusText = "before";
    askForSlot(1);
    struct Case {
        const char* name;
        Writer packet;
    };
    std::vector<Case> cases;
    cases.push_back({"slot past an 8-slot box", ownLoot(1, kBox, 3, 101, 1, 9999, 8)});
    cases.push_back({"slot 12 of an unknown box", ownLoot(1, kBox + 9, 3, 101, 1, 9999, 12)});
    cases.push_back({"inventory slot 28", ownLoot(1, kBox, 28, 101, 1, 9999, 1)});
    cases.push_back({"Dora into a slot", ownLoot(2, kBox, 3, 101, 0, 9999, 1)});
    cases.push_back({"item id 0", ownLoot(1, kBox, 3, 0, 1, 9999, 1)});
    cases.push_back({"count 0", ownLoot(5, kBox, 3, 101, 0, 9999, 1)});
    Writer cut = ownLoot(1, kBox, 3, 101, 1, 9999, 1);
    std::vector<std::uint8_t> bytes = cut.take();
    bytes.pop_back();
    Writer truncated;
    for (std::uint8_t byte : bytes) truncated.u8(byte);
    cases.push_back({"cut", std::move(truncated)});

    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            offer(std::move(c.packet));
            ADD_FAILURE() << "accepted";
        } catch (const protocol::ProtocolError& error) {
            EXPECT_EQ(error.code, 0);
            const std::string text = error.what();
            EXPECT_TRUE(text == "Invalid loot item reply" || text == "Eksik protokol paketi.") << text;
        }
        EXPECT_EQ(snapshot.items[14 + 3], nullptr);
        EXPECT_EQ(snapshot.itemsRevision, 4u);
        EXPECT_EQ(snapshot.zell, 100u);
        EXPECT_EQ(loot.statusText, "before");
        EXPECT_EQ((*loot.findBox(kBox)->itemIds)[1], 101);
        EXPECT_TRUE(loot.awaiting);
    }
}

TEST_F(AutoLootTest, RefusalsOfATake) {
    struct Case {
        std::uint8_t sub;
        const char* status;
    };
    const Case cases[] = {
        {0, "Could not loot (rights, distance, space or time)"},
        {6, "Could not loot: carrying weight is full"},
        {7, "Could not loot: the inventory is full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        GameLog fresh;
        services.log = &fresh;
        loot.taking = true;
        askForSlot(2);
        ASSERT_TRUE(offer(refusal(c.sub)));
        EXPECT_FALSE(loot.awaiting);
        EXPECT_FALSE(loot.taking);
        EXPECT_EQ(loot.statusText, c.status);
        const auto lines = fresh.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, c.status);
        EXPECT_EQ(lines[0].colour, kRed);
    }
    services.log = &log;

    // A contents request in flight is not answered by a refusal.
    loot.awaiting = true;
    loot.requestedSlot = -1;
    ASSERT_TRUE(offer(refusal(0)));
    EXPECT_TRUE(loot.awaiting);
}

TEST_F(AutoLootTest, GivenToAPartyMember) {
    openWithContents();
    loot.taking = true;
    askForSlot(0);
    ASSERT_TRUE(offer(refusal(4)));
    EXPECT_EQ((*loot.findBox(kBox)->itemIds)[0], 0);
    EXPECT_FALSE(loot.awaiting);
    EXPECT_TRUE(loot.taking);
    EXPECT_EQ(loot.statusText, "Loot was given to a party member");
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(AutoLootTest, PartyLoot) {
    openWithContents();
    ASSERT_TRUE(offer(partyLoot(kBox, 100, "Ay\xFE" "e", 1)));
    EXPECT_EQ((*loot.findBox(kBox)->itemIds)[1], 0);
    EXPECT_EQ(loot.statusText, "Loot: Ay\u015Fe");
    auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "Ay\u015Fe received K\u0131l\u0131\u00E7 (party)");
    EXPECT_EQ(lines[0].colour, kLootColour);
    EXPECT_EQ(lines[0].style, 2);
    EXPECT_EQ(lines[0].icon, -100);

    // An item id past the int range gets no icon; an unknown box is fine.
    ASSERT_TRUE(offer(partyLoot(kBox + 9, 3000000000u, "Can", 11)));
    EXPECT_EQ(log.lines().back().icon, 0);

    struct Case {
        const char* name;
        std::uint16_t slot;
        const char* error;
    };
    const Case cases[] = {
        {"slot 12", 12, "Invalid loot box slot"},
        {"past the contents", 8, "The loot slot is outside the box contents"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QV_EXPECT_PROTOCOL_ERROR(offer(partyLoot(kBox, 101, "Can", c.slot)), c.error, 0);
        EXPECT_EQ(loot.statusText, "Loot: Can");
        EXPECT_EQ(log.lines().size(), 2u);
    }
}

TEST_F(AutoLootTest, UnknownResultsAndOpcodes) {
    QV_EXPECT_PROTOCOL_ERROR(offer(refusal(8)), "Invalid loot result", 0);
    protocol::Reader reader(std::vector<std::uint8_t>{0x25, 1, 2});
    reader.u8();
    EXPECT_FALSE(loot.accept(0x25, reader, snapshot, 1.0));
    EXPECT_EQ(reader.position(), 1u);
    EXPECT_TRUE(sent.empty());
}

}  // namespace
}  // namespace qv::core
