#include "session/trade/trade_state.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/snapshot/player.h"
#include "core/snapshot/snapshot.h"
#include "testing/packets/packet_checks.h"
#include "session/itemorigin/item_origin.h"

namespace qv::core {
namespace {

using Packets = std::vector<std::vector<std::uint8_t>>;

SendFunction recordingSend(Packets& sent) {
    return [&sent](const std::vector<std::uint8_t>& packet) { sent.push_back(packet); };
}

Snapshot aliveWithPlayers() {
    Snapshot snapshot;
    snapshot.id = 7;
    snapshot.hp = 100;
    snapshot.zone = 21;
    for (const auto& [id, name] : {std::pair{7, "Self"}, std::pair{300, "Arel"}, std::pair{0xFFFF, "Last"}}) {
        snapshot.players.push_back(std::make_shared<const Player>(Player{id, 21, name}));
    }
    return snapshot;
}

TEST(TradeStateTest, StartsIdleWithNoPartner) {
    TradeState trade(nullptr);
    EXPECT_EQ(trade.phase, TradeState::kIdle);
    EXPECT_EQ(trade.partnerId, -1);
    EXPECT_EQ(trade.requestTime, -100.0);
    EXPECT_EQ(trade.inviteTime, 0.0);
    EXPECT_EQ(trade.revision, 0u);
    EXPECT_TRUE(trade.offers[0].empty());
    EXPECT_FALSE(trade.pendingOffer.has_value());
}

TEST(TradeStateTest, RequestSendsTheAskAndWaits) {
    Packets sent;
    TradeState trade(recordingSend(sent));
    trade.request(aliveWithPlayers(), 300, 55.5);

    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (std::vector<std::uint8_t>{0x30, 0x01, 0x2C, 0x01}));
    EXPECT_EQ(trade.phase, TradeState::kRequested);
    EXPECT_EQ(trade.partnerId, 300);
    EXPECT_EQ(trade.partnerZone, 21);
    EXPECT_EQ(trade.partnerName, "Arel");
    EXPECT_EQ(trade.requestTime, 55.5);
    EXPECT_EQ(trade.inviteTime, 55.5);
    EXPECT_EQ(trade.statusText, "Waiting for the trade reply");
    EXPECT_EQ(trade.revision, 1u);
}

TEST(TradeStateTest, RefusedRequestsSendNothingAndChangeNothing) {
    struct Case {
        const char* name;
        std::int32_t partner;
        std::int32_t hp;
        std::uint32_t phase;
        bool resultUnknown;
    };
    const Case cases[] = {
        {"id above 16 bits", 65536, 100, TradeState::kIdle, false},
        {"negative id", -1, 100, TradeState::kIdle, false},
        {"unknown player", 301, 100, TradeState::kIdle, false},
        {"own character", 7, 100, TradeState::kIdle, false},
        {"dead", 300, 0, TradeState::kIdle, false},
        {"already waiting", 300, 100, TradeState::kRequested, false},
        {"trading", 300, 100, TradeState::kTrading, false},
        {"result unknown", 300, 100, TradeState::kIdle, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Packets sent;
        TradeState trade(recordingSend(sent));
        trade.phase = c.phase;
        trade.resultUnknown = c.resultUnknown;
        Snapshot snapshot = aliveWithPlayers();
        snapshot.hp = c.hp;
        trade.request(snapshot, c.partner, 10.0);
        EXPECT_TRUE(sent.empty());
        EXPECT_EQ(trade.phase, c.phase);
        EXPECT_EQ(trade.partnerId, -1);
        EXPECT_EQ(trade.revision, 0u);
        EXPECT_EQ(trade.requestTime, -100.0);
        EXPECT_TRUE(trade.statusText.empty());
    }
}

TEST(TradeStateTest, HighestPartnerIdStillFitsTheRequest) {
    Packets sent;
    TradeState trade(recordingSend(sent));
    trade.request(aliveWithPlayers(), 0xFFFF, 1.0);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (std::vector<std::uint8_t>{0x30, 0x01, 0xFF, 0xFF}));
}

TEST(TradeStateTest, RequestDropsThePreviousOfferAndItsOrigins) {
    Packets sent;
    TradeState trade(recordingSend(sent));
    const auto own = trade.context.bind(0, 3);
    const auto partner = trade.context.bind(1, 0);
    trade.offers[0].push_back(TradeState::Offer{17, 2, Item{}});
    trade.pendingOffer = TradeState::Offer{};
    trade.confirmed = true;

    trade.request(aliveWithPlayers(), 300, 1.0);
    EXPECT_FALSE(own->alive.load());
    EXPECT_FALSE(partner->alive.load());
    EXPECT_TRUE(trade.offers[0].empty());
    EXPECT_FALSE(trade.pendingOffer.has_value());
    EXPECT_FALSE(trade.confirmed);
}

TEST(TradeStateTest, ScratchCopyThatMaySendNothingKeepsItsState) {
    TradeState scratch(refusingSend());
    QV_EXPECT_PROTOCOL_ERROR(scratch.request(aliveWithPlayers(), 300, 1.0),
                             "The item context does not match the packet contract.", 0);
    EXPECT_EQ(scratch.phase, TradeState::kIdle);
    EXPECT_EQ(scratch.partnerId, -1);
    EXPECT_EQ(scratch.revision, 0u);
}

TEST(TradeStateTest, DestroyingTheTradeMakesBoundOriginsStale) {
    std::shared_ptr<ItemOriginOwner> owner;
    {
        TradeState trade(nullptr);
        owner = trade.context.bind(1, 41);
    }
    EXPECT_FALSE(owner->alive.load());
}

}  // namespace
}  // namespace qv::core
