#include "session/anvil/anvil_state.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "assets/items/item_catalog.h"
#include "assets/items/item_catalog_test_support.h"
#include "core/snapshot/snapshot.h"
#include "protocol/opcodes/world.h"
#include "session/services/reply_seed_test_support.h"
#include "testing/packets/packet_checks.h"
#include "protocol/wire/reader.h"
#include "protocol/wire/writer.h"
#include "session/gamelog/game_log_test_support.h"
#include "testing/fixtures/item_tables.h"
#include "testing/support/seeds.h"

namespace qv::core {
namespace {

// Numbers the fuzz seeds the tests' packets leave behind.
int nextSeed = 0;

using protocol::Writer;

constexpr int kTarget = 14 + 2;
constexpr int kMaterialOnce = 14 + 5;
constexpr int kMaterialStack = 14 + 6;
constexpr std::uint32_t kRed = 0xFFFF3B3Bu;
constexpr std::uint32_t kGold = 0xFFFFD959u;

struct Row {
    std::uint32_t itemId;
    std::uint8_t slot;
};

// 0x5B reply: sub-opcode, kind, result, the optional kept byte, rows.
Writer reply(std::uint8_t subOp, std::uint8_t kind, std::uint8_t result, const std::vector<Row>& rows,
             int keptByte = -1) {
    Writer writer;
    writer.u8(protocol::op::kItemService).u8(subOp).u8(kind).u8(result);
    if (keptByte >= 0) writer.u8(static_cast<std::uint8_t>(keptByte));
    for (const Row& row : rows) writer.u32(row.itemId).u8(row.slot);
    return writer;
}

std::shared_ptr<const Item> item(std::uint64_t id, std::int32_t count, std::int32_t durability) {
    auto made = std::make_shared<Item>();
    made->id = id;
    made->count = count;
    made->durability = durability;
    made->serial = 900 + id;
    made->serialText = "tag";
    return made;
}

// Item 100 "Kılıç", item 101 "Kılıç (+1)" with durability 77 in the table's
// durability column.
std::string itemTable() {
    qv::testing::CompactItemTableWriter writer;
    writer.addItem(100, {}, "K\u0131l\u0131\u00E7");
    qv::testing::CompactItemTableWriter::Values durable{};
    durable[kDurabilityColumn] = 77;
    writer.addItem(101, durable, "K\u0131l\u0131\u00E7 (+1)");
    return writer.bytes();
}

class AnvilStateTest : public ::testing::Test {
protected:
    AnvilStateTest() : state([this](const std::vector<std::uint8_t>& bytes) { sent.push_back(bytes); }) {
        services.log = &log;
        services.catalog = [this] { return catalogFixture.catalog.get(); };
        state.services = &services;

        snapshot.name = "Aylin";
        snapshot.id = 42;
        snapshot.zone = 21;
        snapshot.itemsRevision = 8;
        snapshot.items[kTarget] = item(100, 1, 10);
        snapshot.items[kMaterialOnce] = item(200, 1, 0);
        snapshot.items[kMaterialStack] = item(201, 3, 0);
        pend(AnvilState::kUpgrade, 2);
    }

    void pend(int kind, int subOp) {
        state.pendingKind = kind;
        state.replySubOp = subOp;
        state.requestOpen = true;
        state.requestTime = 50.0;
        state.requestSlots = {kTarget, kMaterialOnce, kMaterialStack};
        state.requestItems.clear();
        for (int slot : state.requestSlots) state.requestItems.push_back(*snapshot.items[slot]);
        state.requestScene = AnvilScene::of(snapshot);
    }

    // A fee quote of 1,500,000 Dora for the current selection.
    void quote() {
        state.fee = 1500000;
        state.quoteSlots = state.requestSlots;
        state.quoteScene = AnvilScene::of(snapshot);
        state.quoteItemsRevision = snapshot.itemsRevision;
    }

    bool offer(Writer writer, double serverTime = 60.0, bool withCatalog = true) {
        std::vector<std::uint8_t> bytes = writer.take();
        test::seedReply("feature_replies_a", "anvil-" + std::to_string(nextSeed++), 1, bytes);
        protocol::Reader reader(std::move(bytes));
        const int opcode = reader.u8();
        return state.accept(opcode, reader, snapshot, withCatalog ? catalogFixture.catalog.get() : nullptr,
                            serverTime);
    }

    std::vector<Row> rows(std::uint32_t targetId) const { return {{targetId, 2}, {200, 5}, {201, 6}}; }

    std::vector<std::pair<std::string, std::uint32_t>> lines() const {
        return test::textAndColourOf(log);
    }

    test::CatalogFolder catalogFixture{itemTable()};
    GameLog log;
    StateServices services;
    std::vector<std::vector<std::uint8_t>> sent;
    AnvilState state;
    Snapshot snapshot;
};

TEST_F(AnvilStateTest, LeavesOtherPacketsUnread) {
    struct Case {
        const char* name;
        int opcode;
        std::vector<std::uint8_t> body;
        int pendingKind;
    };
    const Case cases[] = {
        {"no request pending", 0x5B, {2, 1, 1}, 0},
        {"another sub-opcode", 0x5B, {3, 1, 1}, 1},
        {"empty body", 0x5B, {}, 1},
        {"another opcode", 0x5C, {2, 1, 1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.pendingKind = c.pendingKind;
        std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(c.opcode)};
        bytes.insert(bytes.end(), c.body.begin(), c.body.end());
        protocol::Reader reader(std::move(bytes));
        reader.u8();
        EXPECT_FALSE(state.accept(c.opcode, reader, snapshot, nullptr, 60.0));
        EXPECT_EQ(reader.position(), 1u);
    }
}

TEST_F(AnvilStateTest, SuccessfulUpgradeReplacesTheItemAndUsesUpTheMaterials) {
    const auto untouched = snapshot.items[kTarget + 1];
    ASSERT_TRUE(offer(reply(2, 1, 1, rows(101))));

    const auto& upgraded = snapshot.items[kTarget];
    ASSERT_NE(upgraded, nullptr);
    EXPECT_EQ(upgraded->id, 101u);
    EXPECT_EQ(upgraded->durability, 77);
    EXPECT_EQ(upgraded->serialText, "tag");
    EXPECT_EQ(snapshot.items[kMaterialOnce], nullptr);
    ASSERT_NE(snapshot.items[kMaterialStack], nullptr);
    EXPECT_EQ(snapshot.items[kMaterialStack]->count, 2);
    EXPECT_EQ(snapshot.items[kTarget + 1], untouched);
    EXPECT_EQ(snapshot.itemsRevision, 9u);

    EXPECT_EQ(state.pendingKind, 0);
    EXPECT_FALSE(state.requestOpen);
    EXPECT_TRUE(state.succeeded);
    EXPECT_EQ(state.upgradedItemId, 101);
    EXPECT_EQ(state.resultText, "K\u0131l\u0131\u00E7 \u00B7 Upgrade succeeded");
    EXPECT_EQ(state.statusText, "Upgrading\u2026");
    EXPECT_TRUE(state.animating);
    EXPECT_DOUBLE_EQ(state.animationStart, 60.0);
    EXPECT_DOUBLE_EQ(state.animationEnd, 61.425);
    EXPECT_TRUE(lines().empty());
    EXPECT_TRUE(sent.empty());
}

TEST_F(AnvilStateTest, FailedUpgrades) {
    struct Case {
        const char* name;
        Writer packet;
        bool kept;
    };
    std::vector<Case> cases;
    cases.push_back({"destroyed", reply(2, 1, 0, rows(100)), false});
    cases.push_back({"kept, kind first", reply(2, 1, 0, rows(150), 1), true});
    // Same three bytes with the kept byte first: 01 01 00.
    cases.push_back({"kept, flag first", reply(2, 1, 1, rows(150), 0), true});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        snapshot.items[kTarget] = item(100, 1, 10);
        snapshot.items[kMaterialOnce] = item(200, 1, 0);
        pend(AnvilState::kUpgrade, 2);
        ASSERT_TRUE(offer(std::move(c.packet), 40.0, false));
        if (c.kept) {
            ASSERT_NE(snapshot.items[kTarget], nullptr);
            EXPECT_EQ(snapshot.items[kTarget]->id, 150u);
            EXPECT_EQ(snapshot.items[kTarget]->count, 1);
            EXPECT_EQ(snapshot.items[kTarget]->durability, 10);
            EXPECT_EQ(state.resultText, "K\u0131l\u0131\u00E7 \u00B7 Upgrade failed; the item was kept");
        } else {
            EXPECT_EQ(snapshot.items[kTarget], nullptr);
            EXPECT_EQ(state.resultText, "K\u0131l\u0131\u00E7 \u00B7 Upgrade failed; the item was destroyed");
        }
        EXPECT_EQ(snapshot.items[kMaterialOnce], nullptr);
        EXPECT_FALSE(state.succeeded);
        EXPECT_EQ(state.upgradedItemId, 0);
        EXPECT_DOUBLE_EQ(state.animationStart, 50.38);
    }
}

TEST_F(AnvilStateTest, MalformedRepliesChangeNothing) {
    struct Case {
        const char* name;
        Writer packet;
        const char* error;
    };
    std::vector<Case> cases;
    Writer twelve = reply(2, 1, 1, {});
    twelve.u32(0).u32(0).u32(0);
    cases.push_back({"12 bytes of rows", std::move(twelve), "Invalid upgrade reply"});
    std::vector<Row> eleven = rows(101);
    eleven.resize(11, Row{0, 200});
    cases.push_back({"11 rows", reply(2, 1, 1, eleven), "Invalid upgrade reply"});
    cases.push_back({"kind of the other request", reply(2, 2, 1, rows(101)), "Invalid upgrade reply"});
    cases.push_back({"result 6", reply(2, 1, 6, rows(101)), "Invalid upgrade reply"});
    cases.push_back({"kept byte out of line", reply(2, 1, 1, rows(101), 1), "Invalid upgrade result alignment"});
    cases.push_back({"empty row with an item", reply(2, 1, 1, {{101, 2}, {200, 5}, {201, 6}, {5, 200}}),
                     "Invalid anvil slot"});
    cases.push_back({"slot 28", reply(2, 1, 1, {{101, 2}, {200, 5}, {201, 28}}), "Duplicate anvil slot"});
    cases.push_back({"slot twice", reply(2, 1, 1, {{101, 2}, {200, 5}, {201, 5}}), "Duplicate anvil slot"});
    cases.push_back({"row missing", reply(2, 1, 1, {{101, 2}, {200, 5}}), "Incomplete upgrade item list"});
    cases.push_back({"other slot", reply(2, 1, 1, {{101, 2}, {200, 5}, {201, 7}}), "Upgrade slot mismatch"});
    cases.push_back({"cut after the sub-opcode", [] { Writer w; w.u8(0x5B).u8(2).u8(1); return w; }(),
                     "Eksik protokol paketi."});

    const auto before = snapshot.items;
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        QV_EXPECT_PROTOCOL_ERROR(offer(std::move(c.packet)), c.error, 0);
        EXPECT_EQ(snapshot.items, before);
        EXPECT_EQ(snapshot.itemsRevision, 8u);
        EXPECT_EQ(state.pendingKind, AnvilState::kUpgrade);
        EXPECT_TRUE(state.requestOpen);
        EXPECT_EQ(state.statusText, "");
        EXPECT_FALSE(state.animating);
        EXPECT_EQ(state.revision, 0);
        EXPECT_TRUE(lines().empty());
    }
}

// A panel redraws when the revision moves: every reply that is taken moves
// it, whatever it settles.
TEST_F(AnvilStateTest, EveryTakenReplyGrowsTheRevision) {
    struct Case {
        const char* name;
        int kind;
        int subOp;
        Writer packet;
        const char* status;
    };
    std::vector<Case> cases;
    cases.push_back({"preview ready", AnvilState::kPreview, 2, reply(2, 2, 1, rows(101)), "Preview ready"});
    cases.push_back({"nothing to upgrade", AnvilState::kPreview, 2, reply(2, 2, 0, rows(100)),
                     "These items cannot be upgraded"});
    cases.push_back({"refused without a quote", AnvilState::kUpgrade, 2, reply(2, 1, 5, {}),
                     "Upgrade rejected (5); check the item, materials and Dora"});
    cases.push_back({"upgraded", AnvilState::kUpgrade, 2, reply(2, 1, 1, rows(101)), "Upgrading\u2026"});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        pend(c.kind, c.subOp);
        state.fee = -1;
        const std::int32_t before = state.revision;
        ASSERT_TRUE(offer(std::move(c.packet)));
        EXPECT_EQ(state.statusText, c.status);
        EXPECT_GT(state.revision, before);
    }
}

TEST_F(AnvilStateTest, ClearingTheFeeClosesTheRequestAndCountsOnlyAKnownFee) {
    state.fee = 1500000;
    state.requestOpen = true;
    state.clearFee();
    EXPECT_EQ(state.fee, -1);
    EXPECT_FALSE(state.requestOpen);
    EXPECT_EQ(state.revision, 1);

    state.requestOpen = true;
    state.clearFee();
    EXPECT_FALSE(state.requestOpen);
    EXPECT_EQ(state.revision, 1);
}

TEST_F(AnvilStateTest, TenRowsIsTheMost) {
    std::vector<Row> ten = rows(101);
    ten.resize(10, Row{0, 200});
    ASSERT_TRUE(offer(reply(2, 1, 1, ten)));
    EXPECT_EQ(snapshot.items[kTarget]->id, 101u);
}

TEST_F(AnvilStateTest, Refusals) {
    struct Case {
        const char* name;
        int kind;
        int result;
        bool quoted;
        const char* status;
        std::int64_t feeAfter;
    };
    const Case cases[] = {
        {"preview lacking Dora", AnvilState::kPreview, 3, true, "Not enough Dora. Required: 1,500,000 Dora", 1500000},
        {"preview lacking Dora without a quote", AnvilState::kPreview, 3, false,
         "Upgrade rejected (3); check the item, materials and Dora", -1},
        {"upgrade refused", AnvilState::kUpgrade, 3, true, "Upgrade rejected (3); check the item, materials and Dora",
         -1},
        {"preview refused", AnvilState::kPreview, 5, true, "Upgrade rejected (5); check the item, materials and Dora",
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameLog fresh;
        services.log = &fresh;
        pend(c.kind, 3);
        state.fee = -1;
        if (c.quoted) quote();
        state.pendingZellChange = -2500;
        ASSERT_TRUE(offer(reply(3, static_cast<std::uint8_t>(c.kind), static_cast<std::uint8_t>(c.result), {})));
        EXPECT_EQ(state.pendingKind, 0);
        EXPECT_FALSE(state.requestOpen);
        EXPECT_EQ(state.statusText, c.status);
        EXPECT_EQ(state.fee, c.feeAfter);
        EXPECT_EQ(state.pendingZellChange, 0);
        const auto posted = fresh.lines();
        ASSERT_EQ(posted.size(), 2u);
        EXPECT_EQ(posted[0].text, "Dora spent: 2,500 Dora");
        EXPECT_EQ(posted[0].colour, kGold);
        EXPECT_EQ(posted[1].text, c.status);
        EXPECT_EQ(posted[1].colour, kRed);
        EXPECT_EQ(snapshot.itemsRevision, 8u);
    }
}

TEST_F(AnvilStateTest, Previews) {
    pend(AnvilState::kPreview, 3);
    quote();
    ASSERT_TRUE(offer(reply(3, 2, 1, rows(101))));
    EXPECT_EQ(state.previewItemId, 101);
    EXPECT_EQ(state.statusText, "Preview ready. Required: 1,500,000 Dora.");
    EXPECT_EQ(lines(), (std::vector<std::pair<std::string, std::uint32_t>>{
                           {"Preview ready. Required: 1,500,000 Dora.", kGold}}));
    EXPECT_EQ(snapshot.items[kTarget]->id, 100u) << "a preview leaves the inventory alone";
    EXPECT_EQ(snapshot.itemsRevision, 8u);

    pend(AnvilState::kPreview, 3);
    ASSERT_TRUE(offer(reply(3, 2, 0, rows(100))));
    EXPECT_EQ(state.previewItemId, 0);
    EXPECT_EQ(state.statusText, "These items cannot be upgraded");
    EXPECT_EQ(state.fee, -1);
    EXPECT_EQ(lines().back(), (std::pair<std::string, std::uint32_t>{"These items cannot be upgraded", kRed}));

    // Without a valid quote the ready line is not posted.
    pend(AnvilState::kPreview, 2);
    ASSERT_TRUE(offer(reply(2, 2, 1, rows(101))));
    EXPECT_EQ(state.statusText, "Preview ready");
    EXPECT_EQ(lines().size(), 2u);
}

TEST_F(AnvilStateTest, PreviewsThatNoLongerApply) {
    pend(AnvilState::kPreview, 3);
    quote();
    state.supersededArmed = true;
    state.previewItemId = 5;
    ASSERT_TRUE(offer(reply(3, 2, 1, rows(101))));
    EXPECT_EQ(state.previewItemId, 0);
    EXPECT_EQ(state.fee, -1);
    EXPECT_TRUE(lines().empty());

    state.supersededArmed = false;
    pend(AnvilState::kPreview, 3);
    snapshot.items[kMaterialStack] = item(201, 2, 0);
    ASSERT_TRUE(offer(reply(3, 2, 1, rows(101))));
    EXPECT_EQ(state.statusText, "The preview items changed; select again");
    EXPECT_EQ(lines().back().second, kRed);
}

TEST_F(AnvilStateTest, UpgradeOfChangedItemsAsksForANewLogin) {
    snapshot.items[kMaterialStack] = item(201, 2, 0);
    const auto before = snapshot.items;
    ASSERT_TRUE(offer(reply(2, 1, 1, rows(101))));
    EXPECT_EQ(snapshot.items, before);
    EXPECT_EQ(snapshot.itemsRevision, 8u);
    EXPECT_TRUE(state.needsRelog);
    EXPECT_EQ(state.pendingKind, 0);
    EXPECT_EQ(state.statusText, "The items changed; log in again to check");
    EXPECT_EQ(lines().back().second, kRed);
}

TEST_F(AnvilStateTest, ReplyForAnotherScene) {
    state.sceneCheck = true;
    snapshot.zone = 22;
    state.pendingZellChange = 300;
    ASSERT_TRUE(offer(reply(2, 1, 1, rows(101))));
    EXPECT_EQ(snapshot.items[kTarget]->id, 100u);
    EXPECT_TRUE(state.sceneChanged);
    EXPECT_TRUE(state.needsRelog);
    EXPECT_EQ(state.statusText, "The upgrade result belongs to another scene; log in again to check");
    EXPECT_EQ(lines(), (std::vector<std::pair<std::string, std::uint32_t>>{
                           {"Dora received: 300 Dora", kGold},
                           {"The upgrade result belongs to another scene; log in again to check", kRed}}));

    pend(AnvilState::kPreview, 2);
    snapshot.zone = 23;
    state.needsRelog = false;
    ASSERT_TRUE(offer(reply(2, 2, 1, rows(101))));
    EXPECT_FALSE(state.needsRelog);
    EXPECT_EQ(state.statusText, "The old scene upgrade preview was not used");
}

TEST_F(AnvilStateTest, FeeText) {
    EXPECT_EQ(state.feeText(), "-");
    state.fee = 0;
    EXPECT_EQ(state.feeText(), "0");
    state.fee = 1234567;
    EXPECT_EQ(state.feeText(), "1,234,567");
}

}  // namespace
}  // namespace qv::core
