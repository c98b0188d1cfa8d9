#include "session/king/king_state.h"

#include <gtest/gtest.h>

namespace qv::core {
namespace {

TEST(KingStateTest, NewStateHoldsNoRecords) {
    const KingState king(nullptr);
    EXPECT_EQ(king.board, nullptr);
    EXPECT_EQ(king.poll, nullptr);
    EXPECT_EQ(king.notice, nullptr);
    EXPECT_EQ(king.schedule, nullptr);
    EXPECT_EQ(king.electionNpc, nullptr);
    EXPECT_EQ(king.treasury, nullptr);
    EXPECT_TRUE(king.statusText.empty());
}

TEST(KingStateTest, SharedRecordsStartEmpty) {
    const auto board = std::make_shared<const KingState::Board>();
    EXPECT_EQ(board->kingId, 0);
    EXPECT_EQ(board->taxRate, 0);
    EXPECT_EQ(board->revision, 0);
    const auto notice = std::make_shared<const KingState::Notice>();
    EXPECT_EQ(notice->postedAt, 0u);
    EXPECT_TRUE(notice->title.empty());
    EXPECT_TRUE(notice->text.empty());
}

}  // namespace
}  // namespace qv::core
