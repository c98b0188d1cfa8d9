#include "ui/login/login_ui.h"

#include <gtest/gtest.h>

namespace qv::ui {
namespace {

std::unique_ptr<LoginTakeoverNotice> noticeHolding(const std::shared_ptr<int>& sentinel) {
    return std::make_unique<LoginTakeoverNotice>("Telefon", [sentinel](bool) {});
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

}  // namespace
}  // namespace qv::ui
