#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/pc/tasks/task_queue.h"
#include "platform/pc/window/main_window.h"
#include "shell/pcshell/pc_shell.h"
#include "shell/pcshell/shell_probe.h"
#include "ui/toolkit/cairo/cairo_platform.h"
#include "ui/toolkit/surface.h"

namespace pcshell {
namespace {

// The game UI port of a shell that was built but not started, with the UI
// task queue on a clock the test steps.
struct GameUiPortTest : ::testing::Test {
    void SetUp() override {
        uiThreadRegistry().makeCallerOwner();
        uiThreadRegistry().clear();
        uiThreadRegistry().setClock([this] { return now; });
    }
    void TearDown() override {
        shell.reset();
        uiThreadRegistry().clear();
        uiThreadRegistry().setClock({});
    }
    void advanceTo(double ms) {
        now = ms;
        uiThreadRegistry().runDue(64);
    }

    double now = 5000;
    std::unique_ptr<PcShell> shell = std::make_unique<PcShell>(ShellOptions{});
};

struct Panel final : qv::ui::Surface {
    void onDraw(qv::ui::Canvas& /*canvas*/) override {}
};

TEST_F(GameUiPortTest, ASlideEasesOutFromTheOffsetToItsHome) {
    struct Case {
        float distance;
        int atOnce, after100, after200;
    };
    // 1 - 0.5^3 = 0.875 of the way after half the time; the position is rounded,
    // halves away from zero (212.5 -> 213, 187.5 -> 188).
    const Case cases[] = {{100.0f, 300, 213, 200}, {-100.0f, 100, 188, 200}, {99.6f, 300, 213, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        Panel panel;
        panel.x = 200;
        advanceTo(5000);
        shell->slideIn(panel, c.distance, 200);
        EXPECT_EQ(panel.x, c.atOnce);
        advanceTo(5100);
        EXPECT_EQ(panel.x, c.after100);
        advanceTo(5200);
        EXPECT_EQ(panel.x, c.after200);
        advanceTo(5400);
        EXPECT_EQ(panel.x, 200);
        EXPECT_EQ(uiThreadRegistry().msUntilNextDue(), -1) << "the slide ended";
    }
}

TEST_F(GameUiPortTest, NoSlideForLessThanAPixelOrNoTime) {
    Panel panel;
    panel.x = 40;
    shell->slideIn(panel, 0.4f, 200);
    shell->slideIn(panel, -0.49f, 200);
    shell->slideIn(panel, 50.0f, 0);
    shell->slideIn(panel, 50.0f, -5);
    EXPECT_EQ(panel.x, 40);
    EXPECT_EQ(uiThreadRegistry().msUntilNextDue(), -1);
}

TEST_F(GameUiPortTest, ASurfaceGoneDuringItsSlideStopsTheSteps) {
    auto panel = std::make_unique<Panel>();
    shell->slideIn(*panel, 80.0f, 300);
    advanceTo(5050);
    panel.reset();
    advanceTo(5100);  // a step runs on its liveness token only
    advanceTo(5400);
    EXPECT_EQ(uiThreadRegistry().msUntilNextDue(), -1);
}

TEST_F(GameUiPortTest, WithoutAWindowTheRefreshRateIsSixty) {
    EXPECT_EQ(shell->refreshRate(), 60.0f);
}

TEST_F(GameUiPortTest, SlotThreePreviewsNeedANativeWorld) {
    qv::ui::PreviewDescription description;
    const qv::ui::Bitmap answer = shell->requestPreviewSlot3Image(0, 64, 64, description);
    EXPECT_EQ(answer.handle, 0);
    EXPECT_EQ(answer.width, 0);
    EXPECT_FALSE(shell->previewSlot3Current());
}

// Bitmap pixels from the panels, on the started shell's drawing platform.
struct BitmapPixelsTest : GameUiPortTest {
    void SetUp() override {
        GameUiPortTest::SetUp();
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::string error;
        ASSERT_TRUE(pc::createMainWindow(u"LumoraQV[Loading] PID:0", 320, 200, {}, error)) << error;
        ASSERT_TRUE(PcShellProbe::startDrawing(*shell, error)) << error;
        platform = PcShellProbe::platform(*shell);
    }
    void TearDown() override {
        GameUiPortTest::TearDown();
        pc::destroyMainWindow();
    }
    std::vector<std::uint32_t> read(qv::ui::Bitmap bitmap) {
        std::vector<std::uint32_t> out;
        platform->readPixels(bitmap, out);
        return out;
    }
    qv::render::CairoPlatform* platform = nullptr;
};

TEST_F(BitmapPixelsTest, PixelsAreWrittenOnlyWhenTheyCoverTheSize) {
    const qv::ui::Bitmap bitmap = platform->createBitmap(2, 2);
    ASSERT_NE(bitmap.handle, 0);
    const std::vector<std::uint32_t> before = read(bitmap);

    shell->setBitmapPixels(bitmap.handle, {-1, -1, -1}, 2, 2);  // three of four
    EXPECT_EQ(read(bitmap), before);
    shell->setBitmapPixels(bitmap.handle, {-1, -1, -1, -1}, 0, 2);
    shell->setBitmapPixels(bitmap.handle + 1000, {-1, -1, -1, -1}, 2, 2);
    EXPECT_EQ(read(bitmap), before);

    const std::int32_t red = static_cast<std::int32_t>(0xFFFF0000u);
    const std::int32_t blue = static_cast<std::int32_t>(0xFF0000FFu);
    shell->setBitmapPixels(bitmap.handle, {red, blue, blue, red}, 2, 2);
    EXPECT_EQ(read(bitmap), (std::vector<std::uint32_t>{0xFFFF0000u, 0xFF0000FFu, 0xFF0000FFu, 0xFFFF0000u}));

    // A source larger than the bitmap fills what the bitmap has, row by row.
    std::vector<std::int32_t> wide(3 * 3, blue);
    wide[0] = red;
    wide[3] = red;
    shell->setBitmapPixels(bitmap.handle, wide, 3, 3);
    EXPECT_EQ(read(bitmap), (std::vector<std::uint32_t>{0xFFFF0000u, 0xFF0000FFu, 0xFFFF0000u, 0xFF0000FFu}));
}

}  // namespace
}  // namespace pcshell
