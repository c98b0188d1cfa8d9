#include "session/cape/cape_state.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/snapshot/snapshot.h"
#include "testing/packets/packet_checks.h"
#include "protocol/wire/reader.h"
#include "protocol/wire/writer.h"
#include "session/gamelog/game_log_test_support.h"
#include "session/services/state_services.h"

namespace qv::core {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::uint32_t kRed = 0xFFFF3B3Bu;
constexpr std::uint32_t kBlue = 0xFF6565FFu;
constexpr std::int32_t kOwnClan = 412;

Bytes refusal(std::int16_t result) {
    protocol::Writer writer;
    writer.u8(0x70).u16(static_cast<std::uint16_t>(result));
    return writer.take();
}

Bytes changed(std::uint16_t clanId, std::uint16_t capeId = 7) {
    protocol::Writer writer;
    writer.u8(0x70).u16(1).u16(55).u16(clanId).u16(capeId).u8(200).u8(100).u8(50).u8(9);
    return writer.take();
}

class CapeStateTest : public ::testing::Test {
protected:
    CapeStateTest() : cape([this](const Bytes& bytes) { sent.push_back(bytes); }) {
        services.log = &log;
        cape.services = &services;
        snapshot.clan.id = kOwnClan;
        snapshot.clan.name = "Kartallar";
        snapshot.clan.fame = 3;
    }

    bool offer(Bytes packet) {
        protocol::Reader reader(std::move(packet));
        return cape.accept(reader.u8(), reader, snapshot);
    }

    std::vector<std::pair<std::string, std::uint32_t>> lines() const {
        return test::textAndColourOf(log);
    }

    GameLog log;
    StateServices services;
    std::vector<Bytes> sent;
    Snapshot snapshot;
    CapeState cape;
};

TEST_F(CapeStateTest, OtherOpcodesAreNotTaken) {
    protocol::Reader reader(Bytes{0x71, 0x01, 0x00});
    EXPECT_FALSE(cape.accept(reader.u8(), reader, snapshot));
    EXPECT_EQ(reader.position(), 1u);
}

TEST_F(CapeStateTest, ResultsWhileARequestWaits) {
    struct Case {
        std::int16_t result;
        const char* text;
    };
    const Case cases[] = {
        {-6, "The clan grade or rank does not allow this cape"},
        {-7, "Not enough Dora"},
        {-10, "The cape ticket or the current cape type is not valid"},
        {-3, "Cape change rejected (-3)"},
        {0, "Cape change rejected (0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        cape.awaiting = true;
        const std::size_t before = log.size();
        EXPECT_TRUE(offer(refusal(c.result)));
        EXPECT_FALSE(cape.awaiting);
        EXPECT_EQ(cape.statusText, c.text);
        ASSERT_EQ(log.size(), before + 1);
        EXPECT_EQ(lines().back(), std::make_pair(std::string(c.text), kRed));
    }
    EXPECT_EQ(snapshot.clan.capeId, -1);
    EXPECT_TRUE(sent.empty());
}

TEST_F(CapeStateTest, SuccessForTheOwnClanWritesTheCapeAndReports) {
    cape.awaiting = true;
    EXPECT_TRUE(offer(changed(kOwnClan, 0xFFFF)));
    EXPECT_EQ(snapshot.clan.secondId, 55);
    EXPECT_EQ(snapshot.clan.capeId, -1);
    EXPECT_EQ(snapshot.clan.capeRed, 200);
    EXPECT_EQ(snapshot.clan.capeGreen, 100);
    EXPECT_EQ(snapshot.clan.capeBlue, 50);
    EXPECT_EQ(snapshot.clan.lastByte, 9);
    EXPECT_EQ(snapshot.clan.name, "Kartallar");
    EXPECT_EQ(snapshot.clan.fame, 3);
    EXPECT_EQ(cape.statusText, "Cape changed");
    EXPECT_EQ(lines(), (std::vector<std::pair<std::string, std::uint32_t>>{{"Cape changed", kBlue}}));
}

TEST_F(CapeStateTest, SuccessWithoutARequestOnlyChangesTheSnapshot) {
    EXPECT_TRUE(offer(changed(kOwnClan, 12)));
    EXPECT_EQ(snapshot.clan.capeId, 12);
    EXPECT_TRUE(cape.statusText.empty());
    EXPECT_EQ(log.size(), 0u);
}

TEST_F(CapeStateTest, SuccessForAnotherClanIsNotTheOwnCapeChange) {
    cape.awaiting = true;
    EXPECT_TRUE(offer(changed(kOwnClan + 1, 12)));
    EXPECT_EQ(snapshot.clan.capeId, -1);
    EXPECT_EQ(snapshot.clan.secondId, 0);
    EXPECT_TRUE(cape.awaiting);
    EXPECT_TRUE(cape.statusText.empty());
    EXPECT_EQ(log.size(), 0u);

    // The own reply that follows still settles the request.
    EXPECT_TRUE(offer(changed(kOwnClan, 12)));
    EXPECT_EQ(snapshot.clan.capeId, 12);
    EXPECT_EQ(cape.statusText, "Cape changed");
}

TEST_F(CapeStateTest, TruncatedSuccessChangesNothing) {
    cape.awaiting = true;
    Bytes packet = changed(kOwnClan, 12);
    packet.pop_back();
    QV_EXPECT_PROTOCOL_ERROR(offer(packet), "Eksik protokol paketi.", 0);
    EXPECT_EQ(snapshot.clan.capeId, -1);
    EXPECT_TRUE(cape.awaiting);
    EXPECT_EQ(log.size(), 0u);
}

TEST_F(CapeStateTest, TrailingBytesAreOnlyNoted) {
    Bytes packet = changed(kOwnClan, 12);
    packet.push_back(0xAA);
    EXPECT_TRUE(offer(packet));
    EXPECT_EQ(snapshot.clan.capeId, 12);
}

TEST(CapeStateAlone, PostsNothingWithTheDefaultServices) {
    CapeState cape([](const Bytes&) {});
    Snapshot snapshot;
    cape.awaiting = true;
    protocol::Reader reader(Bytes{0x70, 0xFD, 0xFF});
    EXPECT_TRUE(cape.accept(reader.u8(), reader, snapshot));
    EXPECT_EQ(cape.statusText, "Cape change rejected (-3)");
}

}  // namespace
}  // namespace qv::core
