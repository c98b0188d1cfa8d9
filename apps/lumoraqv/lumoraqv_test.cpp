#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "testing/support/temp_dir.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The built program, started as a player would start it, with its data
// folders under a temp root.
class Program {
public:
    Program(const fs::path& dataRoot, std::vector<std::string> arguments, std::vector<std::string> environment = {},
            const std::string& program = QV_LUMORAQV_PATH) {
        arguments.insert(arguments.begin(), program);
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            if (entry.rfind("MOBILEQV_PC_DATA=", 0) != 0 && entry.rfind("SDL_VIDEODRIVER=", 0) != 0 &&
                entry.rfind("XDG_RUNTIME_DIR=", 0) != 0) {
                env.push_back(entry);
            }
        }
        env.push_back("MOBILEQV_PC_DATA=" + dataRoot.string());
        // The launcher's single-instance lock lives in the runtime folder: one per test run.
        env.push_back("XDG_RUNTIME_DIR=" + dataRoot.string());
        for (auto& extra : environment) env.push_back(extra);
        std::vector<char*> argv;
        for (auto& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        EXPECT_EQ(::posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);
    }
    ~Program() {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            wait();
        }
    }

    // True once it ended; its exit code is then what wait() returns (-1 for a signal).
    bool ended() {
        if (exited_) return true;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
        record(status);
        return true;
    }
    int wait() {
        if (!exited_) {
            int status = 0;
            ::waitpid(pid_, &status, 0);
            record(status);
        }
        return code_;
    }
    void terminate() const { ::kill(pid_, SIGTERM); }
    pid_t pid() const { return pid_; }

private:
    void record(int status) {
        exited_ = true;
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    pid_t pid_ = 0;
    bool exited_ = false;
    int code_ = -1;
};

std::string readText(const fs::path& path) {
    if (!fs::exists(path)) return {};
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> markers(const fs::path& crashes) {
    std::vector<fs::path> found;
    if (!fs::exists(crashes)) return found;
    for (const auto& entry : fs::directory_iterator(crashes)) {
        if (entry.path().extension() == ".clean") found.push_back(entry.path());
    }
    return found;
}

// The X display the tests run on (xvfb-run): windows by name and what they show.
class XDisplay {
public:
    // A window that is not viewable yet, or one that goes away while the tree
    // is walked, answers with an X error: Xlib's default handler would end the
    // test and leave the program running, so errors only mark the request failed.
    XDisplay() : display_(XOpenDisplay(nullptr)) { XSetErrorHandler(&XDisplay::onError); }
    ~XDisplay() {
        if (display_ != nullptr) XCloseDisplay(display_);
    }
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    // The first window below the root whose name is `name`, or 0.
    Window find(const std::string& name) { return display_ != nullptr ? find(DefaultRootWindow(display_), name) : 0; }
    // The pixel at (x, y) of the window's contents as 0xRRGGBB; -1 when unreadable.
    long pixel(Window window, int x, int y) {
        XSync(display_, False);
        failed_ = false;
        XImage* image = XGetImage(display_, window, x, y, 1, 1, AllPlanes, ZPixmap);
        XSync(display_, False);
        if (image == nullptr || failed_) {
            if (image != nullptr) XDestroyImage(image);
            return -1;
        }
        const long value = static_cast<long>(XGetPixel(image, 0, 0) & 0xFFFFFF);
        XDestroyImage(image);
        return value;
    }

private:
    static int onError(Display*, XErrorEvent*) {
        failed_ = true;
        return 0;
    }

    Window find(Window window, const std::string& name) {
        char* own = nullptr;
        if (XFetchName(display_, window, &own) != 0 && own != nullptr) {
            const bool match = name == own;
            XFree(own);
            if (match) return window;
        }
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display_, window, &root, &parent, &children, &count) == 0) return 0;
        Window found = 0;
        for (unsigned int i = 0; i < count && found == 0; ++i) found = find(children[i], name);
        if (children != nullptr) XFree(children);
        return found;
    }

    Display* display_;
    static inline bool failed_ = false;
};

// Largest channel difference of two 0xRRGGBB colours.
int colourDistance(long a, long b) {
    int d = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        d = std::max(d, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    }
    return d;
}

class LumoraQv : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display (xvfb-run)";
    }
    fs::path local(const std::string& name) const { return root.path() / "local" / name; }

    // The development build runs on the data root it is given: the one the
    // build generates (the per-user folders stay in the test's own folder).
    static std::vector<std::string> rooted(std::vector<std::string> arguments = {}) {
        arguments.insert(arguments.begin(), {"--root", QV_DEMO_ROOT});
        return arguments;
    }

    // Starts the game, waits for its GL line, asks it to quit as a signal does.
    int runUntilDrawnThenQuit() {
        Program game(root.path(), rooted());
        // The log of an earlier run ends with its exit line; this run's does not yet.
        auto drawing = [this] {
            const std::string log = readText(local("pc-shell.log"));
            return log.find("GL: ") != std::string::npos && log.find("çıkış") == std::string::npos;
        };
        while (!drawing()) {
            if (game.ended()) {
                ADD_FAILURE() << "ended before drawing:\n" << readText(local("pc-shell.log"));
                return game.wait();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        game.terminate();
        return game.wait();
    }

    qv::testing::TempDir root;
};

TEST_F(LumoraQv, OpensItsWindowWithGlesDrawsAndExitsCleanlyOnAQuitRequest) {
    EXPECT_EQ(runUntilDrawnThenQuit(), 0);
    const std::string log = readText(local("pc-shell.log"));
    EXPECT_NE(log.find("GL backend: OpenGL hardware compatibility (MP-320)\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" | OpenGL ES 3."), std::string::npos) << log;
    EXPECT_NE(log.find("\nçıkış\n"), std::string::npos) << log;
    EXPECT_EQ(markers(local("crashes")).size(), 1u);
    EXPECT_FALSE(fs::exists(local("pc-shell.prev.log")));

    EXPECT_EQ(runUntilDrawnThenQuit(), 0);
    EXPECT_EQ(readText(local("pc-shell.prev.log")), log);
    EXPECT_EQ(markers(local("crashes")).size(), 2u);
}

// The development build on a generated data root: its titled window, the
// launcher check screen drawn through the login layer, the start section of
// the graphics diagnostics, the demo task about 300 ms after start-up, and a
// clean end on SIGTERM.
TEST_F(LumoraQv, ADevelopmentStartShowsTheLauncherScreenAndEndsCleanlyOnSigterm) {
    Program game(root.path(), rooted({"--windowed", "--size", "1280x720", "--demo-world"}));
    const std::string title = "LumoraQV[Loading] PID:" + std::to_string(game.pid());
    XDisplay x;
    Window window = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((window = x.find(title)) == 0 && std::chrono::steady_clock::now() < deadline) {
        ASSERT_FALSE(game.ended()) << readText(local("pc-shell.log"));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_NE(window, 0u) << "no window titled " << title;

    // The frame's nine-slice corner of "lumora-launcher": design (20, 20) of
    // the 800 x 450 design, placed in pixels at the centre of a 1280 x 720 window.
    constexpr long kFrameCorner = 0xE0B040;
    long seen = -1;
    while (colourDistance(seen = x.pixel(window, 640 - 400 + 20, 360 - 225 + 20), kFrameCorner) > 8 &&
           std::chrono::steady_clock::now() < deadline) {
        ASSERT_FALSE(game.ended()) << readText(local("pc-shell.log"));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_LE(colourDistance(seen, kFrameCorner), 8) << std::hex << seen;

    std::string log;
    while ((log = readText(local("pc-shell.log"))).find("demo: sıralama anıtları dünya bekliyor") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_NE(log.find("demo: sıralama anıtları dünya bekliyor (x=300 z=150 bölge=21)\n"), std::string::npos) << log;
    std::string report;
    while ((report = readText(local("graphics-debug.txt"))).find("=== GAME START ") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_NE(report.find("pid=" + std::to_string(game.pid())), std::string::npos) << report;

    game.terminate();
    EXPECT_EQ(game.wait(), 0);
    EXPECT_NE(readText(local("pc-shell.log")).find("\nçıkış\n"), std::string::npos);
}

TEST_F(LumoraQv, ADataRootWithoutItsScreensEndsTheStartWithItsReason) {
    qv::testing::TempDir empty;
    Program game(root.path(), {"--root", empty.path().string(), "--windowed"});
    EXPECT_NE(game.wait(), 0);
    const std::string log = readText(local("pc-shell.log"));
    EXPECT_NE(log.find("Başlatılamadı: UI Studio"), std::string::npos) << log;
}

TEST_F(LumoraQv, AWindowThatCannotBeMadeEndsTheRunWithItsErrorAndNoMarker) {
    Program game(root.path(), rooted(), {"SDL_VIDEODRIVER=no-such-driver"});
    EXPECT_NE(game.wait(), 0);
    EXPECT_NE(readText(local("pc-shell.log")).find("Başlatılamadı: RegisterClassEx\n"), std::string::npos);
    EXPECT_TRUE(markers(local("crashes")).empty());
}

TEST_F(LumoraQv, WithoutADataRootTheRunEndsWithCode2) {
    // A copy of the program outside the repository finds no ortak/assets above it.
    const fs::path alone = root.path() / "bin" / "LumoraQV";
    fs::create_directories(alone.parent_path());
    std::error_code linked;
    fs::create_hard_link(QV_LUMORAQV_PATH, alone, linked);
    if (linked) fs::copy_file(QV_LUMORAQV_PATH, alone);
    Program game(root.path(), {}, {}, alone.string());
    EXPECT_EQ(game.wait(), 2);
    EXPECT_NE(readText(local("pc-shell.log")).find("Depo kökü bulunamadı (ortak/assets). --root ile verin.\n"),
              std::string::npos);
    EXPECT_TRUE(markers(local("crashes")).empty());
}

TEST_F(LumoraQv, ASecondLauncherLeavesAtOnceWhileTheFirstRuns) {
    Program first(root.path(), rooted(), {}, QV_LAUNCHER_PATH);
    const fs::path log = local("launcher.log");
    while (readText(log).find("GL: ") == std::string::npos) {
        ASSERT_FALSE(first.ended()) << readText(log);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_NE(readText(log).find(" (depo)\n"), std::string::npos);
    Program second(root.path(), rooted({"--launcher"}));
    EXPECT_EQ(second.wait(), 0);
    EXPECT_FALSE(first.ended());
    first.terminate();
    EXPECT_EQ(first.wait(), 0);
}

TEST_F(LumoraQv, OtherModesNeverReachTheNormalRun) {
    struct Case {
        std::vector<std::string> arguments;
        int code;
    };
    const Case cases[] = {
        {{"--crash-watch", "1", "0", "x"}, 2},
        {{"--graphics-probe", "0"}, 4},
        {{"--crash-watch", "--graphics-probe", "9"}, 4},  // the probe mode is offered first
    };
    for (const Case& c : cases) {
        Program mode(root.path(), c.arguments);
        EXPECT_EQ(mode.wait(), c.code) << c.arguments.front();
    }
    EXPECT_FALSE(fs::exists(root.path() / "local")) << "no log file, no crash folder, no marker";
}

}  // namespace
