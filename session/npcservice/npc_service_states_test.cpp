#include <gtest/gtest.h>

#include "session/gamelog/game_log.h"
#include "session/npcservice/item_lock_state.h"
#include "session/npcservice/npc_exchange_state.h"
#include "session/npcservice/npc_service_state.h"
#include "session/npcservice/pus_state.h"
#include "session/npcservice/vazev_state.h"
#include "session/services/state_services.h"

namespace qv::core {
namespace {

TEST(NpcServiceStateTest, NewStateHoldsItsConstructionValues) {
    NpcServiceState npc(nullptr);
    EXPECT_EQ(npc.tradeRate, 71);
    EXPECT_EQ(npc.selection, -1);
    EXPECT_EQ(npc.pendingSlot, -1);
    EXPECT_EQ(npc.pendingAction, 0);
    EXPECT_EQ(npc.questNpc, -1);
    EXPECT_EQ(npc.services, &StateServices::defaults());
    EXPECT_TRUE(npc.batch.slots.empty());
    EXPECT_FALSE(static_cast<bool>(npc.batchFinished));
    ASSERT_TRUE(static_cast<bool>(npc.onNotice));
    npc.onNotice();   // does nothing until the hub wires it
}

TEST(NpcExchangeStateTest, ClockFollowsTheSteadyClockInSeconds) {
    const NpcExchangeState exchange(nullptr);
    const double first = exchange.clock();
    const double second = exchange.clock();
    EXPECT_GT(first, 0.0);
    EXPECT_GE(second, first);
    EXPECT_EQ(exchange.selectedRecipe, -1);
}

TEST(VazevStateTest, RefersToTheGivenNpcService) {
    NpcServiceState npc(nullptr);
    const VazevState vazev(nullptr, &npc);
    EXPECT_EQ(vazev.npcService, &npc);
    EXPECT_FALSE(vazev.request.has_value());
    EXPECT_EQ(vazev.itemSlot, -1);
    EXPECT_EQ(vazev.item.id, 0u);
}

TEST(ItemLockStateTest, UnverifiedResultIsToldOnTheStatusLineAndInTheLog) {
    GameLog log;
    StateServices services;
    services.log = &log;
    ItemLockState lock(nullptr);
    EXPECT_EQ(lock.lockedSlot, -1);
    lock.services = &services;

    lock.noteUnverifiedResult();
    EXPECT_TRUE(lock.resultUnverified);
    EXPECT_EQ(lock.statusText, "Eşya sonucu doğrulanamadı; yeniden giriş yap.");
    EXPECT_EQ(lock.revision, 1u);
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "Eşya sonucu doğrulanamadı; yeniden giriş yap.");
    EXPECT_EQ(lines[0].colour, 0xFFFF3B3Bu);
}

TEST(ItemLockStateTest, StateOnItsOwnPostsNothingAndDoesNotFail) {
    ItemLockState lock(nullptr);
    lock.noteUnverifiedResult();
    EXPECT_TRUE(lock.resultUnverified);
    EXPECT_EQ(lock.revision, 1u);
}

TEST(PusStateTest, TimesStartLongAgo) {
    const PusState pus(nullptr);
    EXPECT_EQ(pus.listRequestTime, -10.0);
    EXPECT_EQ(pus.purchaseTime, -10.0);
    EXPECT_EQ(pus.codeRequestTime, -100.0);
    EXPECT_EQ(pus.codeReplyTime, -100.0);
    EXPECT_EQ(pus.contentsRequestTime, -10.0);
    EXPECT_TRUE(pus.seeList.empty());
    EXPECT_TRUE(pus.contents.empty());
}

TEST(MiningFishingStateTest, StartsWithNoSlot) {
    const MiningFishingState state;
    EXPECT_EQ(state.lastSlot, -1);
    EXPECT_EQ(state.rewardsTaken, 0u);
}

}  // namespace
}  // namespace qv::core
