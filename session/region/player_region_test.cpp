#include "session/region/player_region.h"

#include <gtest/gtest.h>

#include <string>

namespace qv::core {
namespace {

std::shared_ptr<const Player> makePlayer(std::int32_t id, std::int32_t clan, std::int32_t value, bool visible = true) {
    Player player;
    player.id = id;
    player.name = "Oyuncu" + std::to_string(id);
    player.clanId = clan;
    player.clanValue = value;
    player.visible = visible;
    player.stateFlags = 5;
    player.stateValue = 9;
    return std::make_shared<const Player>(player);
}

TEST(PlayerRegionTest, StoresOnlyPlayerNumbers) {
    PlayerRegion region;
    EXPECT_FALSE(region.storePlayer(makePlayer(0, 1, 1)));
    EXPECT_FALSE(region.storePlayer(makePlayer(10000, 1, 1)));
    EXPECT_TRUE(region.storePlayer(makePlayer(1, 1, 1)));
    EXPECT_TRUE(region.storePlayer(makePlayer(9999, 1, 1)));
    EXPECT_EQ(region.revision(), 2u);
}

TEST(PlayerRegionTest, ClanValueReplacesVisibleMembersAndKeepsReadersCopies) {
    PlayerRegion region;
    region.storePlayer(makePlayer(1, 7, 2));
    region.storePlayer(makePlayer(2, 7, 2, false));
    region.storePlayer(makePlayer(3, 8, 2));
    region.storePlayer(makePlayer(4, 7, 5));
    const auto held = region.player(1);

    region.applyClanValue(7, 5);

    EXPECT_EQ(held->clanValue, 2);  // the reader's copy is never edited
    EXPECT_EQ(region.player(1)->clanValue, 5);
    EXPECT_NE(region.player(1), held);
    EXPECT_EQ(region.nameEntry(1)->value, 5);
    EXPECT_EQ(region.nameEntry(1)->text, "Oyuncu1");
    EXPECT_EQ(region.player(2)->clanValue, 2);  // not visible
    EXPECT_EQ(region.player(3)->clanValue, 2);  // another clan
    const auto same = region.player(4);
    region.applyClanValue(7, 5);
    EXPECT_EQ(region.player(4), same);  // an equal value is not a change
}

TEST(PlayerRegionTest, ClanValueNeedsPositiveClanAndValue) {
    struct Case {
        std::int32_t clan;
        std::int32_t value;
    };
    for (const Case c : {Case{0, 5}, Case{7, 0}, Case{-7, 5}, Case{7, -5}}) {
        PlayerRegion region;
        region.storePlayer(makePlayer(1, c.clan, 2));
        const auto before = region.revision();
        region.applyClanValue(c.clan, c.value);
        EXPECT_EQ(region.player(1)->clanValue, 2) << c.clan << " " << c.value;
        EXPECT_EQ(region.revision(), before);
    }
}

TEST(PlayerRegionTest, RemovedPlayerIsPublishedOnceMoreAsGone) {
    PlayerRegion region;
    region.storePlayer(makePlayer(12, 7, 2));
    region.removePlayer(12);

    EXPECT_EQ(region.player(12), nullptr);
    EXPECT_FALSE(region.nameEntry(12));
    const auto departed = region.takeDeparted();
    ASSERT_EQ(departed.size(), 1u);
    EXPECT_EQ(departed[0]->id, 12);
    EXPECT_FALSE(departed[0]->visible);
    EXPECT_EQ(departed[0]->stateFlags, 0u);
    EXPECT_EQ(departed[0]->stateValue, 0u);
    EXPECT_EQ(departed[0]->clanValue, 2);
    EXPECT_TRUE(region.takeDeparted().empty());
}

TEST(PlayerRegionTest, UnknownNumbersOutsideTheRangeAreIgnored) {
    PlayerRegion region;
    const auto before = region.revision();
    region.removePlayer(0);
    region.removePlayer(10000);
    EXPECT_EQ(region.revision(), before);
    region.removePlayer(50);  // in range but unknown: forgotten, nothing to fade out
    EXPECT_EQ(region.revision(), before + 1);
    EXPECT_TRUE(region.takeDeparted().empty());
}

}  // namespace
}  // namespace qv::core
