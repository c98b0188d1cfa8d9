#include <string>

#include <gtest/gtest.h>

#include "protocol/support/latency_samples.h"
#include "protocol/support/move_echo_tracker.h"
#include "protocol/support/tracked_objects.h"
#include "protocol/support/world_packet_rules.h"
#include "testing/packets/packet_checks.h"

namespace qv::core::protocol {
namespace {

TEST(WorldPacketSupportTest, LatencySamplesAboveFiveSecondsAreIgnored) {
    LatencySamples samples;
    EXPECT_FALSE(samples.latest());
    samples.recordLatency(5000, 10.0);
    ASSERT_TRUE(samples.latest());
    EXPECT_EQ(samples.latest()->ms, 5000);
    samples.recordLatency(5001, 11.0);
    EXPECT_EQ(samples.latest()->ms, 5000);
    EXPECT_EQ(samples.latest()->atTime, 10.0);
    samples.recordLatency(40, 12.0);
    EXPECT_EQ(samples.latest()->ms, 40);
}

TEST(WorldPacketSupportTest, RegionReplyOpcodes) {
    int count = 0;
    for (int opcode = 0; opcode < 256; ++opcode) count += isRegionReplyOpcode(opcode) ? 1 : 0;
    EXPECT_EQ(count, 7);
    for (int opcode : {0x07, 0x09, 0x15, 0x16, 0x29, 0x2D, 0x87}) EXPECT_TRUE(isRegionReplyOpcode(opcode));
}

TEST(WorldPacketSupportTest, ItemOriginMismatchText) {
    QV_EXPECT_PROTOCOL_ERROR(throwItemOriginMismatch(), "Item origin packet does not match its contract.", 0);
}

TEST(WorldPacketSupportTest, MoveEchoMatchesPredictionsInOrder) {
    MoveEchoTracker tracker;
    tracker.open(7, 1000);
    tracker.predict(10.04f, 20.0f, 3.0f, 1000);
    tracker.predict(11.0f, 21.0f, 3.0f, 1100);
    tracker.predict(12.0f, 22.0f, 3.0f, 1200);

    EXPECT_FALSE(tracker.matchMoveEcho(11.0f, 21.0f, 3.0f, 8, 1300));   // another player
    EXPECT_FALSE(tracker.matchMoveEcho(11.0f, 21.0f, 4.0f, 7, 1300));   // other speed
    // Rounded to tenths 11.04 is the predicted 11.0; the first prediction is
    // used up with it.
    EXPECT_TRUE(tracker.matchMoveEcho(11.04f, 21.0f, 3.0f, 7, 1300));
    EXPECT_FALSE(tracker.matchMoveEcho(10.0f, 20.0f, 3.0f, 7, 1310));
    // The same echo again is already confirmed.
    EXPECT_FALSE(tracker.matchMoveEcho(11.0f, 21.0f, 3.0f, 7, 1320));
    EXPECT_TRUE(tracker.matchMoveEcho(12.0f, 22.0f, 3.0f, 7, 4000));
}

TEST(WorldPacketSupportTest, MoveEchoWindowIsThreeSeconds) {
    MoveEchoTracker tracker;
    tracker.open(7, 1000);
    tracker.predict(1.0f, 1.0f, 1.0f, 1000);
    tracker.predict(2.0f, 2.0f, 1.0f, 1000);
    EXPECT_FALSE(tracker.matchMoveEcho(1.0f, 1.0f, 1.0f, 7, 4001));
    // The expired prediction is gone for good.
    EXPECT_FALSE(tracker.matchMoveEcho(2.0f, 2.0f, 1.0f, 7, 1500));

    MoveEchoTracker none;
    EXPECT_FALSE(none.matchMoveEcho(1.0f, 1.0f, 1.0f, 7, 0));
}

TEST(WorldPacketSupportTest, TrackedFlagsAreZeroForUnknownIds) {
    TrackedObjects tracked;
    EXPECT_EQ(tracked.trackedFlags(0xDEADBEEF), 0u);
    tracked.track(0xDEADBEEF, 0x41);
    tracked.track(7, 2);
    EXPECT_EQ(tracked.trackedFlags(0xDEADBEEF), 0x41u);
    tracked.forget(0xDEADBEEF);
    EXPECT_EQ(tracked.trackedFlags(0xDEADBEEF), 0u);
    EXPECT_EQ(tracked.trackedFlags(7), 2u);
}

}  // namespace
}  // namespace qv::core::protocol
