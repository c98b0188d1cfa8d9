#include "protocol/net/receive_pump.h"

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "core/errors/protocol_error.h"
#include "testing/packets/packet_checks.h"

namespace qv::core::net {
namespace {

using Packet = ReceivePump::Packet;

Packet packetOf(std::size_t size, std::uint8_t opcode = 0x06) {
    Packet packet{std::vector<std::uint8_t>(size, 0), 1};
    if (size > 0) packet.bytes[0] = opcode;
    return packet;
}

// Pushes `packet` on its own thread; `done` tells whether the push returned.
class BlockedPush {
public:
    BlockedPush(ReceivePump& pump, Packet packet)
        : thread_([this, &pump, packet = std::move(packet)]() mutable {
              pump.push(std::move(packet));
              done = true;
          }) {}
    ~BlockedPush() {
        if (thread_.joinable()) thread_.join();
    }
    void join() { thread_.join(); }
    std::atomic<bool> done{false};

private:
    std::thread thread_;
};

// Gives a blocked push time to go through if nothing held it back; the test
// only checks that it did not.
void letItRun() {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

TEST(ReceivePump, TheQueueHoldsAtMost1024PacketsAndThe1025thWaitsForATake) {
    ReceivePump pump(nullptr);
    for (std::size_t i = 0; i < ReceivePump::kMaxPackets; ++i) pump.push(packetOf(3));
    {
        BlockedPush next(pump, packetOf(3, 0x2D));
        letItRun();
        EXPECT_FALSE(next.done);
        ASSERT_TRUE(pump.take().has_value());
    }
    EXPECT_EQ(pump.queuedPackets(), ReceivePump::kMaxPackets);
    EXPECT_EQ(pump.queuedBytes(), 3u * ReceivePump::kMaxPackets);
}

TEST(ReceivePump, TheByteLimitHoldsBackOnlyWhatWouldPassIt) {
    ReceivePump pump(nullptr);
    pump.push(packetOf(16777000));
    pump.push(packetOf(216));   // exactly at the limit
    EXPECT_EQ(pump.queuedBytes(), ReceivePump::kMaxBytes);
    {
        BlockedPush next(pump, packetOf(300));
        letItRun();
        EXPECT_FALSE(next.done);
        EXPECT_EQ(pump.take()->bytes.size(), 16777000u);
    }
    EXPECT_EQ(pump.queuedBytes(), 516u);
}

TEST(ReceivePump, APacketOfExactlyTheLimitWaitsForAnEmptyQueueAndOneByteMoreFails) {
    ReceivePump pump(nullptr);
    pump.push(packetOf(1));
    {
        BlockedPush whole(pump, packetOf(ReceivePump::kMaxBytes));
        letItRun();
        EXPECT_FALSE(whole.done);
        EXPECT_EQ(pump.take()->bytes.size(), 1u);
    }
    EXPECT_EQ(pump.take()->bytes.size(), ReceivePump::kMaxBytes);
    QV_EXPECT_PROTOCOL_ERROR(pump.push(packetOf(ReceivePump::kMaxBytes + 1)),
                             "The world packet exceeds the memory limit.", 0);
}

TEST(ReceivePump, AFailureIsRaisedOnlyOnceTheQueueIsEmpty) {
    ReceivePump pump(nullptr);
    pump.push(packetOf(2, 0x4B));
    pump.fail(std::make_exception_ptr(protocol::ProtocolError("The world packet exceeds the memory limit.", 0)));
    EXPECT_EQ(pump.take()->bytes[0], 0x4B);
    QV_EXPECT_PROTOCOL_ERROR(pump.take(), "The world packet exceeds the memory limit.", 0);
}

TEST(ReceivePump, AnEmptyQueueAnswersNothingAfterItsWaitStep) {
    ReceivePump pump(nullptr);
    EXPECT_FALSE(pump.take().has_value());
}

TEST(ReceivePump, AfterStopPacketsAreDroppedAndTakesRefused) {
    ReceivePump pump(nullptr);
    pump.push(packetOf(4));
    pump.stop();
    EXPECT_EQ(pump.queuedPackets(), 0u);
    pump.push(packetOf(4));
    EXPECT_EQ(pump.queuedPackets(), 0u);
    QV_EXPECT_PROTOCOL_ERROR(pump.take(), "World packet receiving is closed.", 0);
    // A failure after the stop is not kept either.
    pump.fail(std::make_exception_ptr(std::runtime_error("late")));
    QV_EXPECT_PROTOCOL_ERROR(pump.take(), "World packet receiving is closed.", 0);
}

TEST(ReceivePump, StopWakesAPushThatWaitsForRoom) {
    ReceivePump pump(nullptr);
    for (std::size_t i = 0; i < ReceivePump::kMaxPackets; ++i) pump.push(packetOf(1));
    BlockedPush next(pump, packetOf(1));
    letItRun();
    pump.stop();
    next.join();
    EXPECT_TRUE(next.done);
    EXPECT_EQ(pump.queuedPackets(), 0u);
}

}  // namespace
}  // namespace qv::core::net
