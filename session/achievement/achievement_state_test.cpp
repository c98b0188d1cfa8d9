#include "session/achievement/achievement_state.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/snapshot/snapshot.h"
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

struct Row {
    std::uint16_t id;
    std::uint8_t status;
    std::uint32_t value;
};

Writer reply(std::uint8_t subOpcode) {
    Writer writer;
    writer.u8(protocol::op::kAchievement).u8(subOpcode);
    return writer;
}

Writer progressRows(const std::vector<Row>& rows, std::uint16_t count) {
    Writer writer = reply(0x03);
    writer.u16(count);
    for (const Row& row : rows) writer.u16(row.id).u8(row.status).u32(row.value);
    return writer;
}

Writer titleReply(std::uint8_t subOpcode, std::uint16_t id, std::uint16_t titleId, std::uint8_t result) {
    Writer writer = reply(subOpcode);
    writer.u16(id).u16(titleId).u8(result).u8(0);
    return writer;
}

Writer clearReply(std::uint8_t subOpcode, std::uint8_t result) {
    Writer writer = reply(subOpcode);
    writer.u8(result).u8(0);
    return writer;
}

class AchievementStateTest : public ::testing::Test {
protected:
    AchievementStateTest() : state([this](const std::vector<std::uint8_t>& bytes) { sent.push_back(bytes); }) {
        state.definitions.resize(3);
        snapshot.coverTitleId = 70;
        snapshot.skillTitleId = 80;
    }

    bool offer(Writer writer, Snapshot* target) {
        std::vector<std::uint8_t> bytes = writer.take();
        test::seedReply("feature_replies_a", "achievement-" + std::to_string(nextSeed++), 0, bytes);
        protocol::Reader reader(std::move(bytes));
        const int opcode = reader.u8();
        return state.accept(opcode, reader, target);
    }
    bool offer(Writer writer) { return offer(std::move(writer), &snapshot); }

    void pendTitle(int op, int id, int titleId) {
        state.pendingTitleOp = op;
        state.pendingAchievementId = id;
        state.pendingTitleId = titleId;
    }

    std::vector<std::vector<std::uint8_t>> sent;
    AchievementState state;
    Snapshot snapshot;
};

TEST_F(AchievementStateTest, ProgressRowsCompleteTheLoadingRunThatAskedForThem) {
    state.loading = true;
    state.statusText = "Loading achievements\u2026";
    state.requestedIds = std::vector<std::int32_t>{5, 6, 7};
    state.progress[5] = {1, 99};

    ASSERT_TRUE(offer(progressRows({{5, 2, 10}, {6, 4, 0xFFFFFFFFu}, {7, 0, 0}}, 3)));

    EXPECT_EQ(state.progress[5].status, 2);
    EXPECT_EQ(state.progress[5].value, 10);
    EXPECT_EQ(state.progress[6].value, 0xFFFFFFFFll);
    EXPECT_EQ(state.receivedCount, 3);
    EXPECT_FALSE(state.requestedIds.has_value());
    EXPECT_FALSE(state.loading);
    EXPECT_EQ(state.statusText, "");
    EXPECT_EQ(state.revision, 1);
    EXPECT_TRUE(sent.empty());
}

TEST_F(AchievementStateTest, RowsInAnotherOrderUpdateProgressButCompleteNothing) {
    state.loading = true;
    state.requestedIds = std::vector<std::int32_t>{5, 6};
    ASSERT_TRUE(offer(progressRows({{6, 1, 3}, {5, 1, 4}}, 2)));
    EXPECT_EQ(state.progress[6].value, 3);
    EXPECT_EQ(state.progress[5].value, 4);
    EXPECT_EQ(state.requestedIds, (std::vector<std::int32_t>{5, 6}));
    EXPECT_EQ(state.receivedCount, 0);
    EXPECT_TRUE(state.loading);
    EXPECT_EQ(state.revision, 1);
}

TEST_F(AchievementStateTest, AnEmptyReplyAnswersOnlyAnEmptyRequest) {
    state.requestedIds = std::vector<std::int32_t>{5};
    ASSERT_TRUE(offer(progressRows({}, 0)));
    EXPECT_TRUE(state.requestedIds.has_value());

    state.requestedIds = std::vector<std::int32_t>{};
    ASSERT_TRUE(offer(progressRows({}, 0)));
    EXPECT_FALSE(state.requestedIds.has_value());
}

TEST_F(AchievementStateTest, MalformedRepliesChangeNothing) {
    struct Case {
        const char* name;
        Writer packet;
        const char* error;
    };
    std::vector<Case> cases;
    std::vector<Row> ten(10, Row{1, 1, 1});
    cases.push_back({"ten rows", progressRows(ten, 10), "Invalid achievement detail count"});
    Writer shortRows = progressRows({{5, 1, 1}}, 2);
    cases.push_back({"count beyond the rows", std::move(shortRows), "Eksik protokol paketi."});
    Writer cutRow = reply(0x03);
    cutRow.u16(1).u16(5).u8(1).u16(0);
    cases.push_back({"cut row", std::move(cutRow), "Eksik protokol paketi."});
    Writer cutTitle = reply(0x10);
    cutTitle.u16(5).u16(9);
    cases.push_back({"cut title reply", std::move(cutTitle), "Eksik protokol paketi."});
    cases.push_back({"empty clear reply", reply(0x12), "Eksik protokol paketi."});

    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.progress.clear();
        state.progress[5] = {1, 7};
        state.requestedIds = std::vector<std::int32_t>{5};
        pendTitle(0x10, 5, 9);
        QV_EXPECT_PROTOCOL_ERROR(offer(std::move(c.packet)), c.error, 0);
        EXPECT_EQ(state.progress.size(), 1u);
        EXPECT_EQ(state.progress[5].value, 7);
        EXPECT_EQ(state.progress[5].status, 1);
        EXPECT_EQ(state.receivedCount, 0);
        EXPECT_EQ(state.revision, 0);
        EXPECT_EQ(state.pendingTitleOp, 0x10);
        EXPECT_EQ(snapshot.coverTitleId, 70u);
    }
    // The lock is released after a throw: another thread could take it now.
    EXPECT_TRUE(state.mutex.try_lock());
    state.mutex.unlock();
}

TEST_F(AchievementStateTest, CompletionKeepsTheValue) {
    state.progress[8] = {1, 250};
    ASSERT_TRUE(offer([] { Writer w = reply(0x01); w.u16(8); return w; }()));
    ASSERT_TRUE(offer([] { Writer w = reply(0x01); w.u16(9); return w; }()));
    EXPECT_EQ(state.progress[8].status, 4);
    EXPECT_EQ(state.progress[8].value, 250);
    EXPECT_EQ(state.progress[9].status, 4);
    EXPECT_EQ(state.progress[9].value, 0);
    EXPECT_EQ(state.revision, 2);
}

TEST_F(AchievementStateTest, TitleSetReplies) {
    struct Case {
        const char* name;
        std::uint8_t subOpcode;
        int pendingOp;
        std::uint16_t titleId;
        std::uint8_t result;
        std::uint32_t cover;
        std::uint32_t skill;
        int pendingAfter;
        const char* status;
        int progressStatus;
    };
    const Case cases[] = {
        {"cover accepted", 0x10, 0x10, 9, 1, 9, 80, 0, "Title selected.", 4},
        {"skill accepted", 0x11, 0x11, 9, 1, 70, 9, 0, "Title selected.", 4},
        {"accepted without a request", 0x10, 0, 9, 1, 70, 80, 0, "", 4},
        {"accepted for another title", 0x10, 0x10, 10, 1, 70, 80, 0x10, "", 4},
        {"refused", 0x11, 0x11, 9, 0, 70, 80, 0x11, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.progress.clear();
        state.progress[5] = {1, 3};
        state.statusText.clear();
        snapshot.coverTitleId = 70;
        snapshot.skillTitleId = 80;
        pendTitle(c.pendingOp, 5, 9);
        const int before = state.revision;
        ASSERT_TRUE(offer(titleReply(c.subOpcode, 5, c.titleId, c.result)));
        EXPECT_EQ(snapshot.coverTitleId, c.cover);
        EXPECT_EQ(snapshot.skillTitleId, c.skill);
        EXPECT_EQ(state.pendingTitleOp, c.pendingAfter);
        EXPECT_EQ(state.statusText, c.status);
        EXPECT_EQ(state.progress[5].status, c.progressStatus);
        EXPECT_EQ(state.progress[5].value, 3);
        EXPECT_EQ(state.revision, before + 1);
    }
}

TEST_F(AchievementStateTest, TitleClearRepliesAndRefusals) {
    struct Case {
        const char* name;
        Writer packet;
        int pendingOp;
        std::uint32_t cover;
        std::uint32_t skill;
        int pendingAfter;
        const char* status;
    };
    std::vector<Case> cases;
    cases.push_back({"cover cleared", clearReply(0x12, 1), 0x12, 0, 80, 0, "Title removed."});
    cases.push_back({"skill cleared", clearReply(0x13, 1), 0x13, 70, 0, 0, "Title removed."});
    cases.push_back({"cleared without a request", clearReply(0x12, 1), 0, 0, 80, 0, ""});
    cases.push_back({"clear refused", clearReply(0x13, 0), 0x13, 70, 80, 0x13, ""});
    cases.push_back({"cover select refused", titleReply(0x12, 5, 9, 0), 0x10, 70, 80, 0,
                     "The server did not accept this title."});
    cases.push_back({"skill select refused", titleReply(0x13, 5, 9, 1), 0x11, 70, 0, 0,
                     "The server did not accept this title."});
    cases.push_back({"refusal of the other slot", titleReply(0x13, 5, 9, 0), 0x10, 70, 80, 0x10, ""});
    cases.push_back({"refusal of another title", titleReply(0x12, 5, 8, 0), 0x10, 70, 80, 0x10, ""});

    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.statusText.clear();
        snapshot.coverTitleId = 70;
        snapshot.skillTitleId = 80;
        pendTitle(c.pendingOp, 5, 9);
        const int before = state.revision;
        ASSERT_TRUE(offer(std::move(c.packet)));
        EXPECT_EQ(snapshot.coverTitleId, c.cover);
        EXPECT_EQ(snapshot.skillTitleId, c.skill);
        EXPECT_EQ(state.pendingTitleOp, c.pendingAfter);
        EXPECT_EQ(state.statusText, c.status);
        EXPECT_EQ(state.revision, before + 1);
    }
}

TEST_F(AchievementStateTest, WithoutASnapshotTheStateStillFollowsTheReply) {
    pendTitle(0x10, 5, 9);
    ASSERT_TRUE(offer(titleReply(0x10, 5, 9, 1), nullptr));
    EXPECT_EQ(state.pendingTitleOp, 0);
    EXPECT_EQ(state.statusText, "Title selected.");
}

TEST_F(AchievementStateTest, UnknownSubOpcodesAreConsumedAndOtherOpcodesUntouched) {
    Writer unknown = reply(0x02);
    unknown.u32(1).u32(2);
    protocol::Reader reader(unknown.take());
    reader.u8();
    EXPECT_TRUE(state.accept(0x99, reader, &snapshot));
    EXPECT_EQ(reader.remaining(), 0u);
    EXPECT_EQ(state.revision, 0);

    protocol::Reader other(std::vector<std::uint8_t>{0x98, 0x03, 0x00, 0x00});
    other.u8();
    EXPECT_FALSE(state.accept(0x98, other, &snapshot));
    EXPECT_EQ(other.position(), 1u);
}

}  // namespace
}  // namespace qv::core
