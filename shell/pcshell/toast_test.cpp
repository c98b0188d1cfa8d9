#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/pc/tasks/task_queue.h"
#include "shell/pcshell/shell_surfaces.h"
#include "testing/fonts/fonts.h"
#include "ui/toolkit/cairo/cairo_platform.h"
#include "ui/toolkit/paint.h"

namespace pcshell {
namespace {

// The toast on the real drawing platform, with the UI task queue driven by a
// clock the test steps.
struct ToastTest : ::testing::Test {
    void SetUp() override {
        uiThreadRegistry().makeCallerOwner();
        uiThreadRegistry().clear();
        uiThreadRegistry().setClock([this] { return now; });
    }
    void TearDown() override {
        uiThreadRegistry().clear();
        uiThreadRegistry().setClock({});
    }
    void advance(double ms) {
        now += ms;
        uiThreadRegistry().runDue(64);
    }
    float measured(const std::string& text, float density) {
        qv::ui::Paint paint(qv::ui::draw_list::kAntiAlias);
        paint.textSize = 14.0f * density;
        return platform.measureText(text, paint);
    }

    double now = 1000;
    qv::render::CairoPlatform platform{[](const std::string& name) { return qv::testing::installedFont(name); },
                                       [](const std::string& name) { return qv::testing::installedGameFont(name); }};
};

TEST_F(ToastTest, SizeAndPlaceFollowTheTextTheViewportAndTheDensity) {
    struct Case {
        const char* text;
        float density;
        int viewportWidth, viewportHeight;
    };
    const Case cases[] = {{"Walk", 1.0f, 1280, 720}, {"", 1.0f, 1280, 720}, {"Run", 1.5f, 1920, 1080},
                          {"Koşu modu açık", 2.0f, 800, 600}, {"", 1.25f, 1001, 333}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.density));
        ToastSurface toast(&platform);
        ASSERT_FALSE(toast.visible);
        EXPECT_NE(toast.show(c.text, c.viewportWidth, c.viewportHeight, c.density), 0);
        const int width = static_cast<int>(measured(c.text, c.density) + 32.0f * c.density);
        const int height = static_cast<int>(40.0f * c.density);
        EXPECT_EQ(toast.width, width);
        EXPECT_EQ(toast.height, height);
        EXPECT_EQ(toast.x, (c.viewportWidth - width) / 2);
        EXPECT_EQ(toast.y, c.viewportHeight - static_cast<int>(64.0f * c.density) - height);
        EXPECT_TRUE(toast.visible);
        if (c.text[0] == '\0') {
            EXPECT_EQ(toast.width, static_cast<int>(32.0f * c.density));
        }
    }
}

TEST_F(ToastTest, ASecondToastReplacesTheFirstAndRestartsTheTwoSeconds) {
    ToastSurface toast(&platform);
    const std::int32_t first = toast.show("Walk", 1280, 720, 1.0f);
    advance(1500);
    ASSERT_TRUE(toast.visible);
    const std::int32_t second = toast.show("Run", 1280, 720, 1.0f);
    EXPECT_NE(second, first);
    EXPECT_EQ(toast.text, "Run") << "replaced at once";
    EXPECT_EQ(toast.width, static_cast<int>(measured("Run", 1.0f) + 32.0f));
    advance(1999);
    EXPECT_TRUE(toast.visible) << "the first hide task was cancelled";
    advance(1);
    EXPECT_FALSE(toast.visible);
    EXPECT_EQ(toast.hideTask, 0);
}

TEST_F(ToastTest, AToastGoneBeforeItsHideTaskLeavesNothingToRun) {
    {
        ToastSurface toast(&platform);
        toast.show("Walk", 640, 480, 1.0f);
    }
    advance(5000);
    EXPECT_EQ(uiThreadRegistry().msUntilNextDue(), -1);
}

}  // namespace
}  // namespace pcshell
