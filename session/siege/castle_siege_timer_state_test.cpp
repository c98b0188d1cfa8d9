#include "session/siege/castle_siege_timer_state.h"

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "testing/packets/packet_checks.h"
#include "protocol/wire/reader.h"
#include "protocol/wire/writer.h"

namespace qv::core {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::int32_t kSiege = 30;

Bytes running(std::uint32_t seconds, const std::string& holder = "Kartallar") {
    protocol::Writer writer;
    writer.u8(0xE9).u8(0xE1).u8(0).u32(seconds).writeString8(holder).u8(2).u32(77);
    return writer.take();
}

const Bytes kEnded{0xE9, 0xE1, 0x01};

class CastleSiegeTimerTest : public ::testing::Test {
protected:
    bool offer(Bytes packet, std::int32_t zone = kSiege, double serverTime = 1000.5,
               std::uint64_t* end = nullptr) {
        protocol::Reader reader(std::move(packet));
        const bool taken = state.accept(reader.u8(), reader, zone, serverTime);
        if (end != nullptr) *end = reader.position();
        return taken;
    }

    CastleSiegeTimerState state;
};

TEST_F(CastleSiegeTimerTest, OnlyTimerPacketsAreTaken) {
    const Bytes others[] = {{0xE9, 0xE1, 0x02}, {0xE9, 0xE2, 0x00}, {0xE9}, {0xE8, 0xE1, 0x01}};
    for (const Bytes& packet : others) {
        std::uint64_t end = 0;
        EXPECT_FALSE(offer(packet, kSiege, 1.0, &end));
        EXPECT_EQ(end, 1u);
    }
    EXPECT_EQ(state.revision, 0u);
    QV_EXPECT_PROTOCOL_ERROR(offer({0xE9, 0xE1}), "Eksik protokol paketi.", 0);
}

TEST_F(CastleSiegeTimerTest, RunningPhaseInTheSiegeZone) {
    Bytes packet = running(600, "\xC7" "ift");
    const std::size_t size = packet.size();
    std::uint64_t end = 0;
    EXPECT_TRUE(offer(std::move(packet), kSiege, 1000.5, &end));
    EXPECT_EQ(end, size);
    EXPECT_EQ(state.active, 1);
    EXPECT_EQ(state.phase, 2);
    EXPECT_EQ(state.seconds, 600u);
    EXPECT_EQ(state.value, 77u);
    EXPECT_EQ(state.holderName, "Çift");
    EXPECT_DOUBLE_EQ(state.endsAt, 1600.5);
    EXPECT_EQ(state.zone, kSiege);
    EXPECT_EQ(state.revision, 2u);   // zone change, then the phase
    EXPECT_EQ(state.timerRevision, 2u);
}

TEST_F(CastleSiegeTimerTest, EndZeroSecondsAndOtherZones) {
    ASSERT_TRUE(offer(running(600)));
    EXPECT_TRUE(offer(running(0)));
    EXPECT_EQ(state.seconds, 600u);
    EXPECT_EQ(state.revision, 2u);

    EXPECT_TRUE(offer(kEnded));
    EXPECT_EQ(state.active, 0);
    EXPECT_TRUE(state.holderName.empty());
    EXPECT_EQ(state.endsAt, 0.0);
    EXPECT_EQ(state.revision, 3u);

    ASSERT_TRUE(offer(running(600)));
    EXPECT_TRUE(offer(running(300), 21));
    EXPECT_EQ(state.active, 0);
    EXPECT_EQ(state.zone, 21);
    const std::uint64_t revision = state.revision;
    EXPECT_TRUE(offer(running(300), 21));
    EXPECT_EQ(state.revision, revision);
}

TEST_F(CastleSiegeTimerTest, RefusedPacketsChangeNothing) {
    ASSERT_TRUE(offer(running(600)));
    Bytes truncated = running(900);
    truncated.pop_back();
    Bytes overrun = running(900, "abc");
    overrun[7] = 40;   // holder name runs past the end
    struct Case {
        Bytes packet;
        double serverTime;
        const char* text;
    };
    const Case cases[] = {
        {running(900), std::numeric_limits<double>::quiet_NaN(), "Non-finite CSW local clock"},
        {running(900), std::numeric_limits<double>::infinity(), "Non-finite CSW local clock"},
        {truncated, 5.0, "Eksik protokol paketi."},
        {overrun, 5.0, "Invalid short text length."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        protocol::Reader reader{Bytes(c.packet)};
        const int opcode = reader.u8();
        QV_EXPECT_PROTOCOL_ERROR(state.accept(opcode, reader, 44, c.serverTime), c.text, 0);
        EXPECT_EQ(reader.position(), 1u);
        EXPECT_EQ(state.zone, kSiege);
        EXPECT_EQ(state.seconds, 600u);
        EXPECT_EQ(state.revision, 2u);
    }
}

}  // namespace
}  // namespace qv::core
