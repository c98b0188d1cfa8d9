#include "session/duel/challenge_state.h"

#include <cstdint>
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

Bytes named(std::uint8_t subOpcode, const std::string& name) {
    protocol::Writer writer;
    writer.u8(0x75).u8(subOpcode).writeString8(name);
    return writer.take();
}

Bytes bare(std::uint8_t subOpcode) { return {0x75, subOpcode}; }

class ChallengeStateTest : public ::testing::Test {
protected:
    bool offer(Bytes packet, std::uint64_t* end = nullptr) {
        protocol::Reader reader(std::move(packet));
        const bool taken = duel.accept(reader.u8(), reader);
        if (end != nullptr) *end = reader.position();
        return taken;
    }

    // The own request as the game UI leaves it after sending.
    void ownRequest(std::int32_t state, const std::string& peer) {
        duel.state = state;
        duel.peerName = peer;
        duel.deadline = 99;
    }

    ChallengeState duel;
};

TEST_F(ChallengeStateTest, OtherOpcodesAreNotTaken) {
    protocol::Reader reader(Bytes{0x76, 0x01});
    EXPECT_FALSE(duel.accept(reader.u8(), reader));
    EXPECT_EQ(reader.position(), 1u);
}

TEST_F(ChallengeStateTest, IncomingRequestAndItsWithdrawal) {
    Bytes packet = named(1, "Y\xFD" "lmaz");
    const std::size_t size = packet.size();
    std::uint64_t end = 0;
    EXPECT_TRUE(offer(std::move(packet), &end));
    EXPECT_EQ(end, size);
    EXPECT_EQ(duel.state, ChallengeState::kIncoming);
    EXPECT_EQ(duel.peerName, "Yılmaz");
    EXPECT_FALSE(duel.hadOwnRequest);
    EXPECT_EQ(duel.revision, 1u);
    const ChallengeView view = duel.view();
    EXPECT_TRUE(view.incoming);
    EXPECT_FALSE(view.pending);
    EXPECT_EQ(view.peerName, "Yılmaz");

    EXPECT_TRUE(offer(bare(2)));
    EXPECT_EQ(duel.state, ChallengeState::kIdle);
    EXPECT_TRUE(duel.peerName.empty());
    EXPECT_EQ(duel.statusText, "Düello isteği iptal edildi.");
    EXPECT_EQ(duel.revision, 3u);
}

TEST_F(ChallengeStateTest, WithdrawalWhileTheOwnRequestWaitsChangesNothing) {
    ownRequest(ChallengeState::kOwnRequestSent, "Ece");
    EXPECT_TRUE(offer(bare(2)));
    EXPECT_EQ(duel.state, ChallengeState::kOwnRequestSent);
    EXPECT_EQ(duel.peerName, "Ece");
    EXPECT_EQ(duel.revision, 0u);
    EXPECT_TRUE(duel.view().pending);
}

TEST_F(ChallengeStateTest, OwnRequestAcceptedOnlyByItsPeer) {
    ownRequest(ChallengeState::kOwnRequestSent, "Ece");
    EXPECT_TRUE(offer(named(5, "Ayla")));
    EXPECT_EQ(duel.state, ChallengeState::kOwnRequestSent);
    EXPECT_EQ(duel.revision, 0u);

    EXPECT_TRUE(offer(named(5, "Ece")));
    EXPECT_EQ(duel.state, ChallengeState::kOwnRequestAccepted);
    EXPECT_EQ(duel.deadline, 0);
    EXPECT_EQ(duel.revision, 1u);

    EXPECT_TRUE(offer(bare(4)));
    EXPECT_EQ(duel.state, ChallengeState::kIdle);
    EXPECT_EQ(duel.statusText, "Düello isteği reddedildi.");
}

TEST_F(ChallengeStateTest, AcceptanceOfAnOpeningRequestResetsIt) {
    ownRequest(ChallengeState::kOwnRequestOpening, "Ece");
    EXPECT_TRUE(offer(named(5, "Ece")));
    EXPECT_EQ(duel.state, ChallengeState::kIdle);
    EXPECT_TRUE(duel.statusText.empty());
}

TEST_F(ChallengeStateTest, IncomingClanDuel) {
    ownRequest(ChallengeState::kOwnRequestOpening, "Ece");
    EXPECT_TRUE(offer(named(6, "Kaan")));
    EXPECT_EQ(duel.state, ChallengeState::kIncomingClanDuel);
    EXPECT_EQ(duel.peerName, "Kaan");
    EXPECT_TRUE(duel.hadOwnRequest);
    EXPECT_EQ(duel.deadline, 0);
    EXPECT_EQ(duel.statusText, "Klan düellosu bu menüden desteklenmiyor.");
}

TEST_F(ChallengeStateTest, Refusals) {
    struct Case {
        std::uint8_t subOpcode;
        const char* text;
    };
    const Case cases[] = {
        {11, "Düello şu anda başlatılamıyor. Parti, pazar veya ticaret durumunu kontrol et."},
        {12, "Bu bölgede düello başlatılamaz."},
        {13, "Klan düellosu kullanılamıyor."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.subOpcode});
        ChallengeState idle;
        protocol::Reader idleReader(bare(c.subOpcode));
        EXPECT_TRUE(idle.accept(idleReader.u8(), idleReader));
        EXPECT_EQ(idle.revision, 0u);
        EXPECT_TRUE(idle.statusText.empty());

        ownRequest(ChallengeState::kOwnRequestSent, "Ece");
        EXPECT_TRUE(offer(bare(c.subOpcode)));
        EXPECT_EQ(duel.state, ChallengeState::kIdle);
        EXPECT_EQ(duel.statusText, c.text);
    }
}

TEST_F(ChallengeStateTest, RefusalOfTheAbandonedOwnRequestKeepsTheIncomingOne) {
    ownRequest(ChallengeState::kOwnRequestSent, "Ece");
    ASSERT_TRUE(offer(named(1, "Kaan")));
    EXPECT_TRUE(duel.hadOwnRequest);
    const std::uint64_t revision = duel.revision;
    EXPECT_TRUE(offer(bare(12)));
    EXPECT_FALSE(duel.hadOwnRequest);
    EXPECT_EQ(duel.state, ChallengeState::kIncoming);
    EXPECT_EQ(duel.peerName, "Kaan");
    EXPECT_EQ(duel.revision, revision);
    EXPECT_TRUE(duel.statusText.empty());
}

TEST_F(ChallengeStateTest, OtherSubOpcodesAreReadAndIgnored) {
    const Bytes packets[] = {bare(3), bare(7), named(10, "Ece"), {0x75, 14, 1, 2, 3}, {0x75, 200}};
    for (const Bytes& packet : packets) {
        std::uint64_t end = 0;
        EXPECT_TRUE(offer(packet, &end));
        EXPECT_EQ(end, packet.size());
    }
    EXPECT_EQ(duel.revision, 0u);
}

TEST_F(ChallengeStateTest, ChangeOfOwnerResetsTheChallenge) {
    duel.syncOwner(-1, 21);
    EXPECT_EQ(duel.ownerId, -1);
    duel.syncOwner(500, 21);
    EXPECT_EQ(duel.ownerId, 500);
    EXPECT_EQ(duel.revision, 1u);
    ASSERT_TRUE(offer(named(1, "Kaan")));
    duel.syncOwner(500, 21);
    EXPECT_EQ(duel.state, ChallengeState::kIncoming);
    duel.syncOwner(500, 22);
    EXPECT_EQ(duel.state, ChallengeState::kIdle);
    EXPECT_EQ(duel.ownerZone, 22);
    // Refusal 12 now finds nothing open.
    const std::uint64_t revision = duel.revision;
    EXPECT_TRUE(offer(bare(12)));
    EXPECT_EQ(duel.revision, revision);
}

TEST_F(ChallengeStateTest, BadNamesChangeNothing) {
    ownRequest(ChallengeState::kOwnRequestSent, "Ece");
    struct Case {
        Bytes packet;
        const char* text;
    };
    const Case cases[] = {
        {named(1, std::string(21, 'a')), "Invalid short text length."},
        {{0x75, 1, 5, 'a', 'b'}, "Invalid short text length."},
        {named(1, ""), "Invalid challenge name."},
        {named(6, "a\tb"), "Invalid challenge name."},
        {named(5, "Ece\x7F"), "Invalid challenge name."},
        {bare(1), "Eksik protokol paketi."},
    };
    for (const Case& c : cases) {
        protocol::Reader reader{Bytes(c.packet)};
        const int opcode = reader.u8();
        QV_EXPECT_PROTOCOL_ERROR(duel.accept(opcode, reader), c.text, 0);
        EXPECT_EQ(reader.position(), 1u);
    }
    EXPECT_EQ(duel.state, ChallengeState::kOwnRequestSent);
    EXPECT_EQ(duel.peerName, "Ece");
    EXPECT_EQ(duel.revision, 0u);
    EXPECT_TRUE(offer(named(1, std::string(20, 'a'))));
}

}  // namespace
}  // namespace qv::core
