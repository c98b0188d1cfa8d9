#include "session/chaotic/chaotic_state.h"

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "testing/packets/packet_checks.h"
#include "protocol/wire/reader.h"

namespace qv::core {
namespace {

using Bytes = std::vector<std::uint8_t>;
const Bytes kShortReply{0xE9, 0xE5, 0x03};

class ChaoticStateTest : public ::testing::Test {
protected:
    ChaoticStateTest() { chaotic.switchOn(); }

    bool offer(Bytes packet, double serverTime, std::uint64_t* end = nullptr) {
        protocol::Reader reader(std::move(packet));
        const bool taken = chaotic.accept(reader.u8(), reader, serverTime);
        if (end != nullptr) *end = reader.position();
        return taken;
    }

    void pendingEdit(double deadline) {
        chaotic.pendingAdd = {700001, 700002};
        chaotic.pendingRemove = {800001};
        chaotic.dirty = true;
        chaotic.requestState = ChaoticState::kAwaitingReply;
        chaotic.replyDeadline = deadline;
    }

    ChaoticState chaotic;
};

TEST_F(ChaoticStateTest, SwitchedOnWithNoEdit) {
    EXPECT_TRUE(chaotic.enabled);
    EXPECT_EQ(chaotic.revision, 1u);
    EXPECT_EQ(chaotic.listRevision, 1u);
    EXPECT_EQ(chaotic.requestState, ChaoticState::kNoRequest);
}

TEST_F(ChaoticStateTest, OtherPacketsAreNotTaken) {
    const Bytes others[] = {{0xE9, 0xE5, 0x04}, {0xE9, 0xE4, 0x03}, {0xE9}, {0xE8, 0xE5, 0x03}};
    for (const Bytes& packet : others) {
        std::uint64_t end = 0;
        EXPECT_FALSE(offer(packet, 10.0, &end));
        EXPECT_EQ(end, 1u);
    }
    QV_EXPECT_PROTOCOL_ERROR(offer({0xE9, 0xE5}, 10.0), "Chaotic block short reply", 0);
    EXPECT_EQ(chaotic.revision, 1u);
}

TEST_F(ChaoticStateTest, ReplyEndsThePendingEdit) {
    pendingEdit(30.0);
    std::uint64_t end = 0;
    EXPECT_TRUE(offer(kShortReply, 10.0, &end));
    EXPECT_EQ(end, 3u);
    EXPECT_TRUE(chaotic.pendingAdd.empty());
    EXPECT_TRUE(chaotic.pendingRemove.empty());
    EXPECT_FALSE(chaotic.dirty);
    EXPECT_EQ(chaotic.requestState, ChaoticState::kNoRequest);
    EXPECT_EQ(chaotic.replyDeadline, 0.0);
    EXPECT_EQ(chaotic.revision, 2u);
}

TEST_F(ChaoticStateTest, LateReplyFirstExpiresThenEnds) {
    pendingEdit(30.0);
    EXPECT_TRUE(offer(kShortReply, 30.0));
    EXPECT_EQ(chaotic.requestState, ChaoticState::kNoRequest);
    EXPECT_EQ(chaotic.revision, 3u);
}

TEST_F(ChaoticStateTest, ReplyWithoutAnEditChangesNothing) {
    EXPECT_TRUE(offer(kShortReply, 10.0));
    EXPECT_EQ(chaotic.revision, 1u);

    pendingEdit(30.0);
    EXPECT_TRUE(offer(Bytes{0xE9, 0xE5, 0x03, 0x00}, std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(chaotic.revision, 2u);   // ended, but no expiry on a broken clock

    ChaoticState off;
    off.requestState = ChaoticState::kAwaitingReply;
    off.pendingAdd = {1};
    protocol::Reader reader{Bytes(kShortReply)};
    EXPECT_TRUE(off.accept(reader.u8(), reader, 99.0));
    EXPECT_EQ(off.pendingAdd.size(), 1u);
    EXPECT_EQ(off.revision, 0u);
}

}  // namespace
}  // namespace qv::core
