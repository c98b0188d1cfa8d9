#include "session/autoupgrade/auto_upgrade_state.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/snapshot/item.h"
#include "core/snapshot/snapshot.h"
#include "testing/packets/packet_checks.h"
#include "protocol/wire/reader.h"
#include "session/autoupgrade/auto_upgrade_test_packets.h"
#include "testing/support/seeds.h"

namespace qv::core {
namespace {

constexpr std::uint32_t kJob = 5;
constexpr std::uint64_t kSerial = 77;
constexpr std::uint16_t kListVersion = 2;
constexpr std::uint32_t kStep = 3;

std::shared_ptr<const Item> bagItem(std::uint64_t id, std::uint64_t serial, std::int32_t count) {
    auto item = std::make_shared<Item>();
    item->id = id;
    item->serial = serial;
    item->serialText = "label";
    item->count = count;
    item->durability = 10;
    return item;
}

class AutoUpgradeStateTest : public ::testing::Test {
protected:
    AutoUpgradeStateTest() : state([this](const std::vector<std::uint8_t>& bytes) { sent.push_back(bytes); }) {
        state.notice = [this](const std::string& text) { notices.push_back(text); };
        snapshot.id = 42;
        snapshot.zone = 21;
        snapshot.name = "Aylin";
        snapshot.itemsRevision = 8;
        snapshot.items[14 + 2] = bagItem(150, 1002, 1);
        snapshot.items[14 + 4] = bagItem(160, 1004, 1);
        state.check(snapshot);
        state.jobId = kJob;
        state.listVersion = kListVersion;
        state.awaitingReply = true;
        state.replyDeadline = 50.0;
    }

    AutoUpgradeRecord record(std::uint8_t phase) const {
        AutoUpgradeRecord r;
        r.phase = phase;
        r.jobId = kJob;
        r.itemSerial = kSerial;
        r.stepId = kStep;
        r.listVersion = kListVersion;
        return r;
    }

    AutoUpgradeRecord listRecord() const {
        AutoUpgradeRecord r = record(AutoUpgradeRecord::kList);
        r.rows = {{2, 150, 1002, 1, 10, 0, 0, 0}, {4, 160, 1004, 1, 10, 0, 0, 0}};
        return r;
    }

    // A step on bag slot 2: the item is upgraded into item 151.
    AutoUpgradeRecord stepRecord(std::uint8_t outcome) const {
        AutoUpgradeRecord r = record(AutoUpgradeRecord::kStep);
        r.outcome = outcome;
        r.outcomeDetail = outcome == 1 ? 1 : 0;
        r.cost = 500;
        r.zellTotal = 9000;
        for (std::uint8_t i = 0; i < 28; ++i) r.rows.push_back({i, 0, 0, 0, 0, 0, 0, 0});
        if (outcome == 1) r.rows[2] = {2, 151, 1002, 1, 12, 0, 0, 0};
        r.rows[4] = {4, 160, 1004, 1, 10, 0, 0, 0};
        return r;
    }

    void expectStep() {
        state.expectedPhase = AutoUpgradeRecord::kStep;
        state.itemSerial = kSerial;
        state.stepId = kStep;
        state.targetIndex = 2;
        state.targetItemId = 150;
        state.targetSerial = 1002;
        state.jobs = std::make_shared<const std::vector<AutoUpgradeRow>>(listRecord().rows);
    }

    void awaitAgain() {
        state.awaitingReply = true;
        state.replyDeadline = 50.0;
    }

    bool offer(const std::vector<std::uint8_t>& packet, double serverTime = 10.0) {
        protocol::Reader reader{std::vector<std::uint8_t>(packet)};
        const int opcode = reader.u8();
        return state.accept(opcode, reader, snapshot, serverTime);
    }

    std::vector<std::vector<std::uint8_t>> sent;
    std::vector<std::string> notices;
    AutoUpgradeState state;
    Snapshot snapshot;
};

TEST_F(AutoUpgradeStateTest, OnlyTheContractSubOpcodeIsTaken) {
    const std::vector<std::vector<std::uint8_t>> others = {
        {0xE9, 0xF4, 0x01, 0x01}, {0xE9, 0xF4}, {0xE9}, {0x45, 0xF4, 0x00, 0x01}, {0xE9, 0xF5, 0x00, 0x01}};
    for (const auto& packet : others) {
        protocol::Reader reader{std::vector<std::uint8_t>(packet)};
        const int opcode = reader.u8();
        EXPECT_FALSE(state.accept(opcode, reader, snapshot, 10.0));
        EXPECT_EQ(reader.position(), 1u);
    }
}

TEST_F(AutoUpgradeStateTest, MalformedRecordChangesNothing) {
    auto packet = testing::autoUpgradePacket(listRecord());
    packet.push_back(0);
    const std::int64_t changes = state.changeCount;
    QV_EXPECT_PROTOCOL_ERROR(offer(packet), "Invalid Auto Upgrade V1 reply.", 0);
    EXPECT_TRUE(state.awaitingReply);
    EXPECT_EQ(state.ignoredReplies, 0);
    EXPECT_EQ(state.changeCount, changes);
    EXPECT_EQ(state.published, nullptr);
}

TEST_F(AutoUpgradeStateTest, StartReplyOpensOrRefusesTheJob) {
    AutoUpgradeRecord accepted = record(AutoUpgradeRecord::kStart);
    ASSERT_TRUE(offer(testing::autoUpgradePacket(accepted)));
    EXPECT_TRUE(state.started);
    EXPECT_TRUE(state.startOk);
    EXPECT_TRUE(state.listRequested);
    EXPECT_EQ(state.itemSerial, kSerial);
    EXPECT_FALSE(state.awaitingReply);
    EXPECT_EQ(state.statusText, "Auto Upgrade: 0 succeeded, 0 failed");
    ASSERT_NE(state.published, nullptr);
    EXPECT_TRUE(notices.empty());

    awaitAgain();
    AutoUpgradeRecord refused = record(AutoUpgradeRecord::kStart);
    refused.result = 7;
    refused.listVersion = 0;
    refused.itemSerial = 0;
    ASSERT_TRUE(offer(testing::autoUpgradePacket(refused)));
    EXPECT_FALSE(state.startOk);
    EXPECT_EQ(state.itemSerial, 0u);
    EXPECT_EQ(notices, std::vector<std::string>{"The server rejected the safe Auto Upgrade request."});
    EXPECT_TRUE(sent.empty());
}

TEST_F(AutoUpgradeStateTest, RepliesForAnotherJobAreDroppedSilently) {
    struct Case {
        const char* name;
        void (*change)(AutoUpgradeRecord&);
    };
    const Case cases[] = {
        {"job id", [](AutoUpgradeRecord& r) { r.jobId = kJob + 1; }},
        {"phase", [](AutoUpgradeRecord& r) {
             r.phase = AutoUpgradeRecord::kEnd;
             r.rows.clear();
         }},
        {"list version", [](AutoUpgradeRecord& r) { r.listVersion = kListVersion + 1; }},
        {"item serial", [](AutoUpgradeRecord& r) { r.itemSerial = kSerial + 1; }},
    };
    state.expectedPhase = AutoUpgradeRecord::kList;
    state.itemSerial = kSerial;
    state.listInventoryRevision = snapshot.itemsRevision;
    std::int64_t ignored = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AutoUpgradeRecord r = listRecord();
        c.change(r);
        ASSERT_TRUE(offer(testing::autoUpgradePacket(r)));
        EXPECT_EQ(state.ignoredReplies, ++ignored);
        EXPECT_TRUE(state.awaitingReply);
        EXPECT_TRUE(state.jobs->empty());
        EXPECT_TRUE(notices.empty());
    }
    state.revision = 1;
    ASSERT_TRUE(offer(testing::autoUpgradePacket(listRecord())));
    EXPECT_EQ(state.ignoredReplies, ++ignored);
}

TEST_F(AutoUpgradeStateTest, ListReplyIsCheckedAgainstTheInventory) {
    state.expectedPhase = AutoUpgradeRecord::kList;
    state.itemSerial = kSerial;
    state.listInventoryRevision = snapshot.itemsRevision;
    ASSERT_TRUE(offer(testing::autoUpgradePacket(listRecord()), 12.0));
    EXPECT_EQ(state.jobs->size(), 2u);
    EXPECT_TRUE(state.moreSteps);
    EXPECT_EQ(state.nextStepAt, 12.0);
    EXPECT_EQ(state.stepId, kStep);
    EXPECT_TRUE(notices.empty());

    struct Case {
        const char* name;
        std::int64_t listRevision;
        std::uint16_t rowCount;
        const char* text;
    };
    const Case cases[] = {
        {"row differs", 8, 2, "The server list does not match the inventory."},
        {"inventory changed", 7, 1, "The inventory changed while the list was loading. Check again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notices.clear();
        awaitAgain();
        state.finished = false;
        state.listInventoryRevision = c.listRevision;
        AutoUpgradeRecord r = listRecord();
        r.rows[1].count = c.rowCount;
        ASSERT_TRUE(offer(testing::autoUpgradePacket(r)));
        EXPECT_TRUE(state.finished);
        EXPECT_FALSE(state.moreSteps);
        EXPECT_EQ(state.statusText, c.text);
        EXPECT_EQ(notices, std::vector<std::string>{c.text});
        EXPECT_EQ(state.jobs->size(), 2u);
    }
}

TEST_F(AutoUpgradeStateTest, SuccessfulStepRewritesTheBagAndPacesTheNextOne) {
    expectStep();
    state.fastMode = true;
    state.lastStepAt = 99.8;
    const auto before = snapshot.items[14 + 2];
    const auto packet = testing::autoUpgradePacket(stepRecord(1));
    // The session replies fuzzer's first byte: a reply is awaited.
    qv::testing::writeSeed("session_replies", "auto_upgrade_step", "\x04" + std::string(packet.begin(), packet.end()));
    ASSERT_TRUE(offer(packet, 100.0));

    const auto& upgraded = snapshot.items[14 + 2];
    ASSERT_NE(upgraded, nullptr);
    EXPECT_EQ(upgraded->id, 151u);
    EXPECT_EQ(upgraded->durability, 12);
    EXPECT_EQ(upgraded->serial, 1002u);       // the target keeps its serial
    EXPECT_EQ(upgraded->serialText, "label");
    EXPECT_EQ(before->id, 150u);              // published items are never changed
    EXPECT_EQ(snapshot.items[14 + 4]->id, 160u);
    EXPECT_EQ(snapshot.items[14 + 5], nullptr);
    EXPECT_EQ(snapshot.itemsRevision, 9u);
    EXPECT_EQ(snapshot.zell, 9000u);
    EXPECT_EQ(state.successes, 1);
    EXPECT_EQ(state.attempts, 1);
    EXPECT_EQ(state.zellSpent, 500);
    EXPECT_EQ(state.stepsDone, 1u);
    EXPECT_DOUBLE_EQ(state.nextStepAt, 100.35);
    EXPECT_TRUE(state.animating);
    EXPECT_TRUE(state.moreSteps);
    EXPECT_FALSE(state.finished);
    ASSERT_NE(state.published, nullptr);
    EXPECT_EQ(state.published->successes, 1u);
}

TEST_F(AutoUpgradeStateTest, FailedLastStepEndsTheJob) {
    expectStep();
    state.stepsDone = 1;
    ASSERT_TRUE(offer(testing::autoUpgradePacket(stepRecord(2)), 100.0));
    EXPECT_EQ(snapshot.items[14 + 2], nullptr);
    EXPECT_EQ(state.failures, 1);
    EXPECT_EQ(state.nextStepAt, 100.0);   // the last step was long ago
    EXPECT_FALSE(state.moreSteps);
    EXPECT_TRUE(state.finished);
}

TEST_F(AutoUpgradeStateTest, StepThatContradictsItsOutcomeThrowsAndChangesNothing) {
    expectStep();
    AutoUpgradeRecord r = stepRecord(1);
    r.rows[2].serial = 999;
    const auto items = snapshot.items;
    QV_EXPECT_PROTOCOL_ERROR(offer(testing::autoUpgradePacket(r)), "The upgrade result does not match the item owner.",
                             0);
    EXPECT_TRUE(state.awaitingReply);
    EXPECT_EQ(snapshot.items, items);
    EXPECT_EQ(snapshot.itemsRevision, 8u);
    EXPECT_EQ(state.attempts, 0);
}

TEST_F(AutoUpgradeStateTest, StepNamingAnotherStepEndsTheJob) {
    expectStep();
    AutoUpgradeRecord r = stepRecord(1);
    r.stepId = kStep + 1;
    ASSERT_TRUE(offer(testing::autoUpgradePacket(r)));
    EXPECT_EQ(state.ignoredReplies, 1);
    EXPECT_TRUE(state.stale);
    EXPECT_TRUE(state.finished);
    EXPECT_EQ(notices, std::vector<std::string>{"The upgrade job id changed. Log in again to verify."});
    EXPECT_EQ(snapshot.itemsRevision, 8u);
}

TEST_F(AutoUpgradeStateTest, StepRefusedByTheServerShowsItsResultText) {
    expectStep();
    AutoUpgradeRecord r = stepRecord(0);
    r.result = 10;
    r.outcomeDetail = 0;
    r.cost = 0;
    ASSERT_TRUE(offer(testing::autoUpgradePacket(r)));
    EXPECT_TRUE(state.finished);
    EXPECT_EQ(notices.back(),
              "The upgrade was rejected by the server rules; check the item, scroll and Dora requirements.");
}

// The result is a signed byte and any value but 0 is a result code: a
// negative one used to be refused by the reader before the state saw it.
TEST_F(AutoUpgradeStateTest, ANegativeResultCodeIsARefusalLikeAnyOther) {
    expectStep();
    AutoUpgradeRecord step = stepRecord(0);
    step.result = -3;
    ASSERT_TRUE(offer(testing::autoUpgradePacket(step)));
    EXPECT_TRUE(state.finished);
    EXPECT_FALSE(state.moreSteps);
    EXPECT_EQ(notices, std::vector<std::string>{"The server rejected the Auto Upgrade request."});

    awaitAgain();
    state.expectedPhase = AutoUpgradeRecord::kList;
    AutoUpgradeRecord list = listRecord();
    list.result = -3;
    ASSERT_TRUE(offer(testing::autoUpgradePacket(list)));
    EXPECT_EQ(state.ignoredReplies, 0);
    EXPECT_EQ(notices.back(), "The server rejected the Auto Upgrade request.");
}

TEST_F(AutoUpgradeStateTest, LateListReplyTimesTheRequestOut) {
    state.expectedPhase = AutoUpgradeRecord::kList;
    state.itemSerial = kSerial;
    ASSERT_TRUE(offer(testing::autoUpgradePacket(listRecord()), 50.0));
    EXPECT_EQ(state.ignoredReplies, 1);
    EXPECT_FALSE(state.awaitingReply);
    EXPECT_TRUE(state.jobs->empty());
    EXPECT_EQ(notices, std::vector<std::string>{"The Auto Upgrade reply was late. The process was stopped."});
}

TEST_F(AutoUpgradeStateTest, ZoneChangeStopsARunningJob) {
    expectStep();
    snapshot.zone = 22;
    ASSERT_TRUE(offer(testing::autoUpgradePacket(stepRecord(1))));
    EXPECT_EQ(notices, std::vector<std::string>{"The zone or session changed during the upgrade. Log in again"});
    EXPECT_TRUE(state.finished);
    EXPECT_EQ(state.ignoredReplies, 1);
    EXPECT_EQ(snapshot.itemsRevision, 8u);
}

TEST_F(AutoUpgradeStateTest, EndReplyClosesTheJob) {
    state.expectedPhase = AutoUpgradeRecord::kEnd;
    state.itemSerial = kSerial;
    state.moreSteps = true;
    AutoUpgradeRecord r = record(AutoUpgradeRecord::kEnd);
    r.result = 4;
    ASSERT_TRUE(offer(testing::autoUpgradePacket(r)));
    EXPECT_FALSE(state.moreSteps);
    EXPECT_EQ(state.stepId, 0u);
    EXPECT_TRUE(notices.empty());   // a changed list needs no notice at the end
    awaitAgain();
    r.result = 6;
    ASSERT_TRUE(offer(testing::autoUpgradePacket(r)));
    EXPECT_EQ(notices, std::vector<std::string>{"No matching item found for the selected scroll."});
}

}  // namespace
}  // namespace qv::core
