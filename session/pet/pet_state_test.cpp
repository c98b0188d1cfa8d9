#include "session/pet/pet_state.h"

#include <gtest/gtest.h>

namespace qv::core {
namespace {

TEST(PetStateTest, NewStateHasNoPetAndAnEmptyPublishedView) {
    const PetState pet(nullptr);
    EXPECT_EQ(pet.petId, -1);
    ASSERT_NE(pet.published, nullptr);
    EXPECT_FALSE(pet.published->active);
    EXPECT_EQ(pet.published->viewRevision, 0);
    EXPECT_TRUE(pet.published->name.empty());
    EXPECT_TRUE(pet.view.statusText.empty());
    ASSERT_EQ(pet.refusedFeeds.size(), 28u);
    for (const PetState::FeedRecord& record : pet.refusedFeeds) {
        EXPECT_EQ(record.itemId, 0);
        EXPECT_EQ(record.slot, -1);
        EXPECT_EQ(record.source, nullptr);
    }
    EXPECT_FALSE(pet.feedInFlight.has_value());
    EXPECT_FALSE(pet.lastUnmatched.has_value());
    EXPECT_TRUE(pet.feedQueue.empty());
}

}  // namespace
}  // namespace qv::core
