#include "platform/pc/gl/gl_surface.h"

#include <EGL/egl.h>
#include <GLES3/gl3.h>
#include <SDL.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

#include "platform/pc/folders/data_folders.h"
#include "platform/pc/window/main_window.h"
#include "platform/pc/window/message_pump.h"
#include "testing/support/log_capture.h"
#include "testing/support/temp_dir.h"

namespace {

constexpr const char* kDesktopName = "OpenGL hardware compatibility (MP-320)";

// The crash record of the GL driver's known crash, as the watcher leaves it.
const std::string kKnownCrash =
    "LumoraQV PC native crash record version=0.1.0 role=game pid=4242\r\n"
    "EXCEPTION 0xc0000005 at 0x7ff6 stage=11\r\n"
    "access operation=read target=0x0000000000000000\r\n"
    "#00 libGLESv2.dll+0x212853 (no symbol)\r\n";

// Clears the bound draw surface and reads one pixel back.
std::array<int, 4> clearAndRead(float r, float g, float b, int x, int y) {
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    std::array<unsigned char, 4> pixel{};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

// A data root in a temp folder (for the crash record) and a main window on
// the video driver the test names; torn down with SDL.
class GlSurfaceTest : public ::testing::Test {
protected:
    void SetUp() override { pc::dataRootOverride() = root.path().string(); }
    void TearDown() override {
        surface.destroy();
        pc::destroyMainWindow();
        SDL_Quit();
        pc::dataRootOverride().clear();
        ::unsetenv("LIBGL_DRIVERS_PATH");
    }
    bool openWindow(const char* driver, int width, int height) {
        ::setenv("SDL_VIDEODRIVER", driver, 1);
        std::string error;
        const bool made = pc::createMainWindow(u"gl", width, height, {}, error);
        EXPECT_TRUE(made) << error;
        return made;
    }
    void recordCrash(const std::string& text) { root.write("local/crashes/last-crash.txt", text); }
    // Mesa cannot load its driver: the desktop back end's display fails.
    static void breakMesa() { ::setenv("LIBGL_DRIVERS_PATH", "/nonexistent", 1); }

    qv::testing::TempDir root;
    pc::GlSurface surface;
    std::string error;
};

TEST_F(GlSurfaceTest, WindowSurfaceOnX11ClearsSwapsAndReadsBack) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display (xvfb-run)";
    ASSERT_TRUE(openWindow("x11", 640, 480));
    ASSERT_TRUE(surface.create(pc::mainWindow(), error, false, false, 1280, 720)) << error;
    EXPECT_EQ(surface.backend, 0);
    EXPECT_FALSE(surface.headless);
    EXPECT_EQ(surface.stencilBits, 8);
    EXPECT_NE(surface.info.find(" | OpenGL ES 3."), std::string::npos) << surface.info;
    EXPECT_NE(surface.info.find(" | EGL 1."), std::string::npos) << surface.info;
    EGLint alpha = 0;
    eglGetConfigAttrib(surface.display, surface.config, EGL_ALPHA_SIZE, &alpha);
    EXPECT_EQ(alpha, 8);

    pc::showMainWindow();
    std::int32_t width = 0;
    std::int32_t height = 0;
    surface.size(width, height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_EQ(clearAndRead(0.25f, 0.5f, 1.0f, 320, 240), (std::array<int, 4>{64, 128, 255, 255}));
    surface.swapBuffers();
    EXPECT_EQ(clearAndRead(1.0f, 0.0f, 0.0f, 0, 0), (std::array<int, 4>{255, 0, 0, 255}));
    surface.swapBuffers();
    EXPECT_TRUE(pc::pumpMessages());
}

TEST_F(GlSurfaceTest, WindowlessProbeGetsAClampedPbuffer) {
    ASSERT_TRUE(surface.create(nullptr, error, false, true, 100, 5000)) << error;
    EXPECT_TRUE(surface.headless);
    std::int32_t width = 0;
    std::int32_t height = 0;
    surface.size(width, height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 2160);
    EXPECT_EQ(clearAndRead(0.0f, 1.0f, 0.0f, 639, 2159), (std::array<int, 4>{0, 255, 0, 255}));
    const std::uint64_t presents = pc::mainWindowState().presents;
    surface.swapBuffers();
    EXPECT_EQ(pc::mainWindowState().presents, presents + 1);
    surface.destroy();
    EXPECT_EQ(surface.display, nullptr);
    surface.destroy();  // a second destroy does nothing
}

TEST_F(GlSurfaceTest, OffscreenWindowGetsAPbufferOfItsClientSize) {
    ASSERT_TRUE(openWindow("offscreen", 320, 200));
    ASSERT_TRUE(surface.create(pc::mainWindow(), error, false, false, 1280, 720)) << error;
    EXPECT_TRUE(surface.headless);
    std::int32_t width = 0;
    std::int32_t height = 0;
    surface.size(width, height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 200);
    // The process's loader resolves the entry points the drawing path binds.
    for (const char* name : {"glClear", "glTexSubImage2D", "eglSwapBuffers"}) {
        EXPECT_NE(pc::glFunctionLoader(name), nullptr) << name;
    }
    using ClearColor = void (*)(GLfloat, GLfloat, GLfloat, GLfloat);
    reinterpret_cast<ClearColor>(pc::glFunctionLoader("glClearColor"))(0.0f, 0.0f, 1.0f, 1.0f);
    GLfloat colour[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, colour);
    EXPECT_EQ(colour[2], 1.0f);
}

TEST_F(GlSurfaceTest, AProbeNeverFallsBack) {
    qv::testing::LogCapture log;
    EXPECT_FALSE(surface.create(nullptr, error, true, true, 1280, 720));
    EXPECT_EQ(error, "eglInitialize (D3D11 FAST) başarısız: 12296");  // EGL_BAD_DISPLAY
    EXPECT_EQ(surface.display, nullptr);
    EXPECT_EQ(log.count("unavailable"), 0);

    breakMesa();
    EXPECT_FALSE(surface.create(nullptr, error, false, true, 1280, 720));
    EXPECT_EQ(error, std::string("eglInitialize (") + kDesktopName + ") başarısız: 12289");  // EGL_NOT_INITIALIZED
    EXPECT_EQ(log.count("unavailable"), 0);
}

TEST_F(GlSurfaceTest, NormalStartPreferringDirect3D11FallsBackToMesaOnce) {
    ASSERT_TRUE(openWindow("offscreen", 320, 200));
    qv::testing::LogCapture log;
    ASSERT_TRUE(surface.create(pc::mainWindow(), error, true, false, 1280, 720)) << error;
    EXPECT_EQ(surface.backend, 0);
    EXPECT_TRUE(pc::mainWindowState().openGlBackend);
    EXPECT_EQ(log.count("D3D11 EGL display unavailable; trying hardware OpenGL once at startup"), 1);
    EXPECT_EQ(log.count(std::string("GL backend: ") + kDesktopName), 1);
}

TEST_F(GlSurfaceTest, KnownDriverCrashForcesDesktopGlWithoutAnyFallback) {
    ASSERT_TRUE(openWindow("offscreen", 320, 200));
    recordCrash(kKnownCrash);
    {
        qv::testing::LogCapture log;
        ASSERT_TRUE(surface.create(pc::mainWindow(), error, true, false, 1280, 720)) << error;
        EXPECT_EQ(surface.backend, 0);
        EXPECT_EQ(log.count("unavailable"), 0);
        surface.destroy();
    }
    qv::testing::LogCapture log;
    breakMesa();
    EXPECT_FALSE(surface.create(pc::mainWindow(), error, true, false, 1280, 720));
    EXPECT_EQ(error, std::string("eglInitialize (") + kDesktopName + ") başarısız: 12289");
    EXPECT_EQ(log.count("unavailable"), 0);
}

TEST_F(GlSurfaceTest, FailingDesktopDisplayTriesDirect3D11OnceAndReportsIt) {
    ASSERT_TRUE(openWindow("offscreen", 320, 200));
    recordCrash("an unrelated crash record");
    qv::testing::LogCapture log;
    breakMesa();
    EXPECT_FALSE(surface.create(pc::mainWindow(), error, false, false, 1280, 720));
    EXPECT_EQ(error, "eglInitialize (D3D11 FAST) başarısız: 12296");
    EXPECT_EQ(log.count("OpenGL EGL display unavailable; trying hardware D3D11 once at startup"), 1);
    EXPECT_EQ(log.count("GL backend"), 0);
}

}  // namespace
