#include "protocol/support/ack_batcher.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "core/diag/log.h"
#include "protocol/wire/reader.h"

namespace qv::core::protocol {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::uint64_t kKey = 0xABCDEF;
constexpr std::uint32_t kSessionId = 0x01020304;

struct Batch {
    std::uint32_t number = 0;
    std::vector<std::uint32_t> ids;
};

// Reads a batch back with the packet reader, checking its fixed fields.
Batch decode(Bytes packet, std::uint8_t subcode = ext::kSkillRules) {
    Reader reader(std::move(packet));
    EXPECT_EQ(reader.u8(), 0xE9);
    EXPECT_EQ(reader.u8(), subcode);
    EXPECT_EQ(reader.u8(), 0x03);
    EXPECT_EQ(reader.u8(), 0x02);
    Batch batch;
    batch.number = reader.u32();
    EXPECT_EQ(reader.u32(), kSessionId);
    const std::uint8_t count = reader.u8();
    for (std::uint8_t i = 0; i < count; ++i) batch.ids.push_back(reader.u32());
    reader.expectEnd();
    return batch;
}

std::vector<std::uint32_t> range(std::uint32_t first, std::uint32_t count) {
    std::vector<std::uint32_t> ids;
    for (std::uint32_t i = 0; i < count; ++i) ids.push_back(first + i);
    return ids;
}

TEST(AckBatcherTest, WaitsThreeSecondsAfterTheLastBatchBeforeQueueingNewIds) {
    AckBatcher batcher;
    batcher.start(kKey, kSessionId);
    batcher.add(1);
    const Batch first = decode(batcher.buildAckBatch(kKey, 0xFB, 5000));
    EXPECT_EQ(first.number, 1u);
    batcher.confirm(first.ids);

    for (std::uint32_t id : range(2, 3)) batcher.add(id);
    EXPECT_TRUE(batcher.buildAckBatch(kKey, 0xFB, 7999).empty());
    const Batch second = decode(batcher.buildAckBatch(kKey, 0xFB, 8000));
    EXPECT_EQ(second.number, 2u);
    EXPECT_EQ(second.ids, range(2, 3));
    EXPECT_EQ(batcher.refills(), 1);
}

TEST(AckBatcherTest, TwelveIdsGoOutAsEightAndThenFourAfterConfirmation) {
    AckBatcher batcher;
    batcher.start(kKey, kSessionId);
    for (std::uint32_t id : range(100, 12)) batcher.add(id);

    const Batch first = decode(batcher.buildAckBatch(kKey, 0xFB, 5000));
    EXPECT_EQ(first.ids, range(100, 8));
    // The eight wait for their confirmation, and so do the four behind them.
    EXPECT_TRUE(batcher.buildAckBatch(kKey, 0xFB, 5150).empty());

    batcher.confirm(first.ids);
    EXPECT_TRUE(batcher.buildAckBatch(kKey, 0xFB, 5149).empty());
    const Batch second = decode(batcher.buildAckBatch(kKey, 0xFB, 5150));
    EXPECT_EQ(second.number, 2u);
    EXPECT_EQ(second.ids, range(108, 4));
}

TEST(AckBatcherTest, UnconfirmedIdsAreSentOnceMoreThenNothing) {
    AckBatcher batcher;
    batcher.start(kKey, kSessionId);
    for (std::uint32_t id : range(100, 12)) batcher.add(id);
    const Batch first = decode(batcher.buildAckBatch(kKey, 0xFB, 5000));
    ASSERT_EQ(first.ids.size(), 8u);

    // No confirmation: the second refill puts the eight back in front of the
    // four, and the batcher stops there.
    EXPECT_TRUE(batcher.buildAckBatch(kKey, 0xFB, 7999).empty());
    EXPECT_TRUE(batcher.buildAckBatch(kKey, 0xFB, 8000).empty());
    EXPECT_EQ(batcher.refills(), 2);
    EXPECT_TRUE(batcher.buildAckBatch(kKey, 0xFB, 20000).empty());

    batcher.confirm(std::vector<std::uint32_t>{});
    const Batch again = decode(batcher.buildAckBatch(kKey, 0xFB, 20000));
    EXPECT_EQ(again.ids, range(100, 8));
}

TEST(AckBatcherTest, BuildsNothingForAnotherSessionOrBeforeItIsReady) {
    AckBatcher idle;
    idle.add(1);
    EXPECT_TRUE(idle.buildAckBatch(kKey, 0xFB, 5000).empty());

    AckBatcher notReady;
    notReady.start(kKey, 0);
    notReady.add(1);
    EXPECT_TRUE(notReady.buildAckBatch(kKey, 0xFB, 5000).empty());

    AckBatcher other;
    other.start(kKey, kSessionId);
    other.add(1);
    EXPECT_TRUE(other.buildAckBatch(kKey + 1, 0xFB, 5000).empty());
    other.stop();
    EXPECT_TRUE(other.buildAckBatch(kKey, 0xFB, 5000).empty());
}

TEST(AckBatcherTest, ServiceTickSendsOnlyNonEmptyBatches) {
    AckBatcher batcher;
    batcher.start(kKey, kSessionId);
    std::vector<Bytes> sent;
    auto send = [&](const Bytes& packet) { sent.push_back(packet); };
    batcher.queueAckBatch(kKey, 5000, send);
    EXPECT_TRUE(sent.empty());
    batcher.add(77);
    batcher.queueAckBatch(kKey, 5000, send);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(decode(sent[0]).ids, std::vector<std::uint32_t>{77});

    batcher.confirm(std::vector<std::uint32_t>{77});
    batcher.add(78);
    const unsigned skipped = emptyCallbackCount();
    batcher.queueAckBatch(kKey, 9000, {});
    EXPECT_EQ(emptyCallbackCount(), skipped + 1);
}

}  // namespace
}  // namespace qv::core::protocol
