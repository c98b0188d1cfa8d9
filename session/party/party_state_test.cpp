#include "session/party/party_state.h"

#include <memory>
#include <utility>

#include <gtest/gtest.h>

#include "session/party/party_board_state.h"
#include "session/services/state_services.h"

namespace qv::core {
namespace {

TEST(PartyStateTest, PartiesBuiltInTurnHaveConsecutiveSerials) {
    const auto first = std::make_shared<PartyState>();
    const PartyState second;
    EXPECT_GE(first->serial, 1u);
    EXPECT_EQ(second.serial, first->serial + 1);
}

TEST(PartyStateTest, NewPartyIsEmptyAndPointsAtTheDefaultServices) {
    const PartyState party;
    EXPECT_TRUE(party.members.empty());
    EXPECT_EQ(party.leaderId, -1);
    EXPECT_EQ(party.markerId, -1);
    EXPECT_EQ(party.markedTarget, -1);
    EXPECT_EQ(party.inviterId, -1);
    EXPECT_TRUE(party.inviterName.empty());
    EXPECT_TRUE(party.invitations.empty());
    EXPECT_EQ(party.services, &StateServices::defaults());
}

TEST(PartyStateTest, MovingAMemberLeavesTheSourceNameless) {
    PartyMember member;
    member.id = 12;
    member.name = std::string(40, 'x');   // beyond any short-string buffer
    PartyMember moved(std::move(member));
    EXPECT_EQ(moved.name, std::string(40, 'x'));
    EXPECT_TRUE(member.name.empty());

    PartyMember shortName;
    shortName.name = "Ay";
    PartyMember target;
    target = std::move(shortName);
    EXPECT_EQ(target.name, "Ay");
    EXPECT_TRUE(shortName.name.empty());

    const PartyMember copy = target;
    EXPECT_EQ(copy.name, "Ay");
    EXPECT_EQ(target.name, "Ay");
}

TEST(PartyBoardStateTest, NewBoardHasAnEmptyDataRecordAndItsOwnSerial) {
    const PartyBoardState first(nullptr);
    const PartyBoardState second(nullptr);
    EXPECT_EQ(second.serial, first.serial + 1);
    ASSERT_NE(first.data, nullptr);
    EXPECT_TRUE(first.data->listings.empty());
    EXPECT_NE(first.data, second.data);
    EXPECT_EQ(first.ownListingId, -1);
    EXPECT_EQ(first.requestTime, -100.0);
}

}  // namespace
}  // namespace qv::core
