#include "ui/login/login_ui.h"
#include "ui/login/notices.h"

#include <gtest/gtest.h>

#include "ui/toolkit/surface.h"

namespace qv::ui {
namespace {

// A notice whose answer holds the sentinel, as a real notice holds its callback.
struct HoldingNotice final : Surface {
    explicit HoldingNotice(std::shared_ptr<int> held) : sentinel(std::move(held)) {}
    void onDraw(Canvas&) override {}
    std::shared_ptr<int> sentinel;
};

std::unique_ptr<Surface> noticeHolding(const std::shared_ptr<int>& sentinel) {
    return std::make_unique<HoldingNotice>(sentinel);
}

TEST(LoginUiTest, RetireDestroysTheRetiredNotices) {
    LoginUi ui;
    const auto sentinel = std::make_shared<int>(0);
    ui.retiredNotices.push_back(noticeHolding(sentinel));
    ui.retiredNotices.push_back(noticeHolding(sentinel));
    EXPECT_EQ(sentinel.use_count(), 3);

    const auto retire = ui.retire();
    retire();
    EXPECT_TRUE(ui.retiredNotices.empty());
    EXPECT_EQ(sentinel.use_count(), 1);
}

TEST(LoginUiTest, RetireAfterTheLoginUiIsGoneDoesNothing) {
    std::function<void()> retire;
    {
        LoginUi ui;
        ui.retiredNotices.push_back(noticeHolding(std::make_shared<int>(0)));
        retire = ui.retire();
    }
    retire();  // would touch freed memory if the token did not stop it
}

TEST(MessageNoticeTest, ProgressNeverGoesBackAndStopsAtOneHundred) {
    MessageNoticeSurface notice;
    struct Step {
        std::int32_t percent;
        std::int32_t expected;
        bool dirty;
    };
    const Step steps[] = {{60, 60, true}, {40, 60, false}, {60, 60, false}, {150, 100, true}, {-5, 100, false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.percent);
        notice.dirty = false;
        notice.setProgress(step.percent);
        EXPECT_EQ(notice.progress(), step.expected);
        EXPECT_EQ(notice.dirty, step.dirty);
    }
}

}  // namespace
}  // namespace qv::ui
