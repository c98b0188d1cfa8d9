#include "session/trade/right_exchange.h"

#include <gtest/gtest.h>

#include "session/gamelog/game_log.h"
#include "session/services/state_services.h"

namespace qv::core {
namespace {

struct RightExchangeTest : ::testing::Test {
    RightExchangeTest() {
        services.log = &log;
        exchange.services = &services;
    }

    GameLog log;
    StateServices services;
    RightExchange exchange{nullptr};
};

TEST_F(RightExchangeTest, LateExchangeReplyIsToldOnce) {
    exchange.exchangePending = true;
    exchange.exchangeRequestTime = 100.0;

    exchange.checkLateReplies(111.9);
    EXPECT_EQ(log.size(), 0u);
    exchange.checkLateReplies(112.5);
    exchange.checkLateReplies(130.0);
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, RightExchange::kLateExchangeText);
    EXPECT_EQ(lines[0].colour, 0xFFFF3B3Bu);
    EXPECT_TRUE(exchange.lateExchangeShown);
}

TEST_F(RightExchangeTest, MissingContentsAreToldOnceUnlessTheyArrived) {
    struct Case {
        const char* name;
        bool withPreview;
        double now;
        std::size_t lines;
    };
    for (const Case& c : {Case{"late", false, 58.5, 1}, Case{"in time", false, 58.0, 0},
                          Case{"arrived", true, 80.0, 0}}) {
        SCOPED_TRACE(c.name);
        GameLog caseLog;
        StateServices caseServices;
        caseServices.log = &caseLog;
        RightExchange contents(nullptr);
        contents.services = &caseServices;
        contents.contentsRequested = 1;
        contents.contentsRequestTime = 50.0;
        if (c.withPreview) {
            contents.preview = std::make_shared<const RightExchange::Preview>(
                9, 2, std::vector<RightExchange::ContentRow>{{700, 1}});
        }
        contents.checkLateReplies(c.now);
        contents.checkLateReplies(c.now);
        const auto lines = caseLog.lines();
        ASSERT_EQ(lines.size(), c.lines);
        if (c.lines == 1) {
            EXPECT_EQ(lines[0].text, "No contents reply; try View again.");
        }
    }
}

TEST_F(RightExchangeTest, StateOnItsOwnPostsNothing) {
    RightExchange alone(nullptr);
    alone.exchangePending = true;
    alone.checkLateReplies(1000.0);
    EXPECT_TRUE(alone.lateExchangeShown);
    EXPECT_EQ(log.size(), 0u);
}

TEST(RightExchangePreviewTest, TakesTheRowsOver) {
    std::vector<RightExchange::ContentRow> rows{{1, 2}, {3, 4}};
    const RightExchange::Preview preview(5, -1, std::move(rows));
    EXPECT_EQ(preview.rows.size(), 2u);
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(preview.id, 5);
}

}  // namespace
}  // namespace qv::core
