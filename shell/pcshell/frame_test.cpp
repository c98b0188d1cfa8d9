#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/pc/tasks/task_queue.h"
#include "platform/pc/window/main_window.h"
#include "render/preview/scene_objects.h"
#include "shell/pcshell/pc_shell.h"
#include "shell/pcshell/shell_probe.h"
#include "shell/pcshell/ui_compositor.h"
#include "testing/support/log_capture.h"
#include "testing/support/temp_dir.h"
#include "ui/login/login_ui.h"
#include "ui/toolkit/canvas.h"
#include "ui/toolkit/cairo/cairo_platform.h"
#include "ui/toolkit/paint.h"

namespace pcshell {
namespace {

struct Rgb {
    int r, g, b;
};

Rgb rgbOf(std::uint32_t argb) {
    return {static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF), static_cast<int>(argb & 0xFF)};
}

// A plain panel of one colour, counting its recordings.
class ColourPanel final : public qv::ui::Surface {
public:
    ColourPanel(std::uint32_t colour, int px, int py, int w, int h) : colour(colour) { showAt(*this, px, py, w, h); }
    void onDraw(qv::ui::Canvas& canvas) override {
        ++draws;
        qv::ui::Paint paint(0);
        paint.color = colour;
        canvas.drawRect({0, 0, static_cast<float>(width), static_cast<float>(height)}, paint);
    }
    std::uint32_t colour;
    int draws = 0;
};

struct FrameTest : ::testing::Test {
    void open(int width, int height) {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        uiThreadRegistry().makeCallerOwner();
        std::string error;
        ASSERT_TRUE(pc::createMainWindow(u"LumoraQV[Loading] PID:0", width, height, {}, error)) << error;
        shell = std::make_unique<PcShell>(ShellOptions{});
        ASSERT_TRUE(PcShellProbe::startDrawing(*shell, error)) << error;
        w = width;
        h = height;
    }
    void TearDown() override {
        shell.reset();
        uiThreadRegistry().clear();
        closeTestWindow();
    }
    Rgb pixel(const std::vector<std::uint8_t>& rgba, int px, int py) const {
        const std::size_t at = (static_cast<std::size_t>(py) * static_cast<std::size_t>(w) + px) * 4;
        return {rgba[at], rgba[at + 1], rgba[at + 2]};
    }
    static void runTasks() { uiThreadRegistry().runDue(256); }

    std::unique_ptr<PcShell> shell;
    int w = 0;
    int h = 0;
};

void expectColour(Rgb actual, Rgb expected, const char* where) {
    EXPECT_NEAR(actual.r, expected.r, 2) << where;
    EXPECT_NEAR(actual.g, expected.g, 2) << where;
    EXPECT_NEAR(actual.b, expected.b, 2) << where;
}

TEST_F(FrameTest, TheSceneDrawsUnderTheReplayedUiAndAHoldCopyTakesTheFinishedFrame) {
    open(640, 400);
    ColourPanel panel(0xFF30C050, 100, 60, 200, 120);
    PcShellProbe::loginUi(*shell)->panels.push_back(&panel);
    qv::ui::ThroneView throne(shell->throneHost(), shell->contentVersion(), nullptr);
    shell->attachThroneView(&throne);
    shell->showToast("Merhaba");

    ASSERT_TRUE(shell->frame());
    EXPECT_NE(throne.handle.load(), 0) << "the frame made the scene's GL side";
    const std::vector<std::uint8_t> picture = readWindowPixels(w, h);
    ASSERT_EQ(picture.size(), static_cast<std::size_t>(w * h * 4));
    expectColour(pixel(picture, 200, 120), rgbOf(0xFF30C050), "panel centre");
    expectColour(pixel(picture, 5, 5), rgbOf(qv::render::kSelectionSceneColour), "scene around the panel");
    ToastSurface* toast = PcShellProbe::toast(*shell);
    ASSERT_TRUE(toast->visible);
    EXPECT_EQ(toast->y, h - 64 - 40);
    // The pill's left end, clear of the text: the dark pill over the scene.
    const Rgb pill = pixel(picture, toast->x + 12, toast->y + 20);
    EXPECT_LT(pill.r, 70);
    EXPECT_GT(pill.r, 35);

    // A hold copy of screen 3 is answered after the next frame, with the UI in it.
    qv::ui::SceneBridgePort::Result result = qv::ui::SceneBridgePort::Result::NoScene;
    qv::ui::SceneBridgePort::Payload image;
    shell->copy(3, true, [&](qv::ui::SceneBridgePort::Result r, qv::ui::SceneBridgePort::Payload p) {
        result = r;
        image = std::move(p);
    });
    runTasks();
    EXPECT_EQ(image, nullptr) << "answered only from a drawn frame";
    ASSERT_TRUE(shell->frame());
    runTasks();
    ASSERT_EQ(result, qv::ui::SceneBridgePort::Result::Copied);
    ASSERT_NE(image, nullptr);
    struct Record {
        std::int32_t handle, width, height;
    };
    const Record record = *std::static_pointer_cast<Record>(image);
    EXPECT_EQ(record.width, w);
    EXPECT_EQ(record.height, h);
    std::vector<std::uint32_t> copied;
    PcShellProbe::platform(*shell)->readPixels({record.handle, record.width, record.height}, copied);
    ASSERT_EQ(copied.size(), static_cast<std::size_t>(w * h));
    const Rgb centre = rgbOf(copied[static_cast<std::size_t>(120 * w + 200)]);
    expectColour(centre, rgbOf(0xFF30C050), "panel in the copy");

    // Without the scene and once a last frame was drawn, nothing is drawn or recorded.
    shell->detachThroneView();
    shell->requestRedraw();
    EXPECT_TRUE(shell->frame());
    const int drawsBefore = panel.draws;
    EXPECT_FALSE(shell->frame());
    EXPECT_EQ(PcShellProbe::loginHost(*shell)->recordedThisLayout, 0);
    EXPECT_EQ(panel.draws, drawsBefore);
    image.reset();
    PcShellProbe::releaseRetired(*shell, true);
}

TEST_F(FrameTest, TheLoginSideLetsItsHeldScreenGoOnceWhenDestroyed) {
    open(320, 200);
    qv::ui::LoginUi& login = *PcShellProbe::loginUi(*shell);
    qv::ui::ThroneView throne(shell->throneHost(), shell->contentVersion(), nullptr);
    shell->attachThroneView(&throne);
    login.sceneBridge.holdScreen(3, true, [](bool) {});
    for (int turn = 0; turn < 8 && !shell->isShown(); ++turn) {
        shell->requestRedraw();
        shell->frame();
        runTasks();
    }
    ASSERT_TRUE(shell->isShown());
    const std::int32_t generation = login.sceneBridge.generation;
    login.onDestroy();
    EXPECT_FALSE(shell->isShown());
    EXPECT_EQ(login.sceneBridge.generation, generation + 1);
    login.onDestroy();
    EXPECT_EQ(login.sceneBridge.generation, generation + 1) << "torn down once";
    shell->detachThroneView();
    PcShellProbe::releaseRetired(*shell, true);
}

TEST_F(FrameTest, CopiesOfTheSceneAloneAndOfPlainScreens) {
    open(320, 200);
    ColourPanel panel(0xFF2020E0, 0, 0, 320, 200);
    PcShellProbe::loginUi(*shell)->panels.push_back(&panel);
    qv::ui::ThroneView throne(shell->throneHost(), "", nullptr);
    shell->attachThroneView(&throne);

    struct Answer {
        qv::ui::SceneBridgePort::Result result = qv::ui::SceneBridgePort::Result::NoScene;
        std::vector<std::uint32_t> pixels;
    };
    Answer sceneOnly;
    Answer plain;
    const auto collect = [this](Answer& answer) {
        return [this, &answer](qv::ui::SceneBridgePort::Result r, qv::ui::SceneBridgePort::Payload p) {
            answer.result = r;
            if (!p) return;
            const auto* record = static_cast<const std::int32_t*>(p.get());
            PcShellProbe::platform(*shell)->readPixels({record[0], record[1], record[2]}, answer.pixels);
        };
    };
    shell->copy(3, false, collect(sceneOnly));  // the 3D scene without the UI
    shell->copy(7, false, collect(plain));      // a plain screen: the finished frame
    ASSERT_TRUE(shell->frame());
    runTasks();
    ASSERT_EQ(sceneOnly.result, qv::ui::SceneBridgePort::Result::Copied);
    ASSERT_EQ(plain.result, qv::ui::SceneBridgePort::Result::Copied);
    expectColour(rgbOf(sceneOnly.pixels[100 * 320 + 160]), rgbOf(qv::render::kSelectionSceneColour), "scene alone");
    expectColour(rgbOf(plain.pixels[100 * 320 + 160]), rgbOf(0xFF2020E0), "with the UI");

    // Screen 1 has no scene: refused at once and logged.
    qv::testing::LogCapture log;
    Answer refused;
    shell->copy(1, true, collect(refused));
    EXPECT_EQ(refused.result, qv::ui::SceneBridgePort::Result::NoScene);
    EXPECT_EQ(log.count("köprü: kopya 1 FAIL (sahne yok)"), 1);
    EXPECT_EQ(PcShellProbe::pendingCopies(*shell), 0u);

    // Cancelled copies are never answered.
    Answer cancelled;
    cancelled.result = qv::ui::SceneBridgePort::Result::NotReady;
    shell->copy(3, true, collect(cancelled));
    shell->copy(7, true, collect(cancelled));
    shell->cancelAll();
    shell->frame();
    runTasks();
    EXPECT_EQ(cancelled.result, qv::ui::SceneBridgePort::Result::NotReady);
    shell->detachThroneView();
    PcShellProbe::releaseRetired(*shell, true);
}

TEST_F(FrameTest, AWideWindowIsCopiedAtMost1920PixelsWide) {
    open(2560, 1440);
    std::int32_t width = 0;
    std::int32_t height = 0;
    shell->copy(7, true, [&](qv::ui::SceneBridgePort::Result, qv::ui::SceneBridgePort::Payload p) {
        ASSERT_NE(p, nullptr);
        const auto* record = static_cast<const std::int32_t*>(p.get());
        width = record[1];
        height = record[2];
    });
    ASSERT_TRUE(shell->frame());
    runTasks();
    EXPECT_EQ(width, 1920);
    EXPECT_EQ(height, 1080);
}

TEST_F(FrameTest, ForcedFramesKeepAnIdleScreenDrawing) {
    open(160, 120);
    ColourPanel panel(0xFF808080, 0, 0, 40, 40);
    PcShellProbe::loginUi(*shell)->panels.push_back(&panel);
    ASSERT_TRUE(shell->frame());
    EXPECT_FALSE(shell->frame()) << "idle";
    PcShellProbe::setForcedFrames(*shell, 3);
    const std::int64_t before = PcShellProbe::framesPresented(*shell);
    for (int i = 0; i < 6; ++i) shell->frame();
    EXPECT_EQ(PcShellProbe::framesPresented(*shell) - before, 3);
    EXPECT_EQ(panel.draws, 1) << "the draw list is reused for every forced frame";
}

TEST_F(FrameTest, NothingIsDrawnWithoutAnAreaOrARun) {
    open(160, 120);
    PcShellProbe::setRunning(*shell, false);
    EXPECT_FALSE(shell->frame());
    PcShellProbe::setRunning(*shell, true);
    EXPECT_TRUE(shell->frame());
    shell->quitFromSelection();
    EXPECT_FALSE(shell->frame());
}

TEST_F(FrameTest, TheRasterStrategyDrawsTheSamePicture) {
    open(200, 100);
    ColourPanel panel(0xFFE08020, 50, 25, 100, 50);
    panel.opacity = 0.5f;
    PcShellProbe::loginUi(*shell)->panels.push_back(&panel);
    ASSERT_TRUE(shell->frame());
    const std::vector<std::uint8_t> direct = readWindowPixels(w, h);
    PcShellProbe::setStrategy(*shell, "raster");
    shell->requestRedraw();
    ASSERT_TRUE(shell->frame());
    const std::vector<std::uint8_t> raster = readWindowPixels(w, h);
    // Half of the orange over the black frame.
    expectColour(pixel(direct, 100, 50), {0x70, 0x40, 0x10}, "faded panel");
    expectColour(pixel(raster, 100, 50), pixel(direct, 100, 50), "raster equals direct");
    expectColour(pixel(raster, 5, 5), {0, 0, 0}, "black around it");
}

TEST_F(FrameTest, QueuedScreenshotsAreWrittenIntoFoldersTheyNeed) {
    open(120, 80);
    qv::testing::TempDir dir;
    qv::testing::LogCapture log;
    const std::string path = (dir.path() / "a" / "b" / "shot-1.png").string();
    PcShellProbe::screenshotQueue(*shell).push_back(path);
    PcShellProbe::screenshotQueue(*shell).push_back("/proc/no-such-place/shot.png");
    ASSERT_TRUE(shell->frame()) << "a queued screenshot is a reason to draw";
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(log.count("ekran görüntüsü: " + path), 1);
    EXPECT_EQ(log.count("ekran görüntüsü yazılamadı: /proc/no-such-place/shot.png"), 1);
    EXPECT_TRUE(PcShellProbe::screenshotQueue(*shell).empty());
}

TEST_F(FrameTest, TheBridgeSurfaceCoversTheViewportFromShowToHide) {
    open(320, 200);
    qv::testing::LogCapture log;
    EXPECT_FALSE(shell->isShown());
    shell->show(nullptr);
    BridgeSurface& surface = PcShellProbe::bridgeSurface(*shell);
    EXPECT_TRUE(shell->isShown()) << "an empty frame is still shown";
    EXPECT_EQ(surface.x, 0);
    EXPECT_EQ(surface.y, 0);
    EXPECT_EQ(surface.width, 320);
    EXPECT_EQ(surface.height, 200);
    EXPECT_EQ(surface.bitmap, 0) << "no payload";
    EXPECT_EQ(log.count("köprü: göster"), 1);
    surface.dirty = false;
    PcShellProbe::setRedrawRequested(*shell, false);
    shell->requestFrame();
    EXPECT_TRUE(surface.dirty);
    EXPECT_TRUE(PcShellProbe::redrawRequested(*shell));
    shell->hide();
    EXPECT_FALSE(shell->isShown());
}

}  // namespace
}  // namespace pcshell
