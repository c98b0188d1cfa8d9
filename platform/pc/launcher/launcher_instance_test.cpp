#include "platform/pc/launcher/launcher_instance.h"

#include "testing/support/temp_dir.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace pc {
namespace {

TEST(LauncherInstance, TheLaunchersFileNameIsRecognisedWhateverItsCase) {
    struct Case {
        const char* path;
        bool launcher;
    };
    const Case cases[] = {
        {"C:\\Games\\LumoraQV\\LumoraQVLauncher.exe", true},
        {"/opt/lumoraqv/LUMORAQVLAUNCHER.EXE", true},
        {"/opt/lumoraqv/LumoraQVLauncher", true},
        {"lumoraqvlauncher", true},
        {"/opt/lumoraqv/LumoraQV", false},
        {"/opt/LumoraQVLauncher/LumoraQV", false},
        {"/opt/lumoraqv/LumoraQVLauncher2", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isLauncherFileName(c.path), c.launcher) << c.path;
    EXPECT_FALSE(isLauncherExecutable());  // this test program
}

TEST(LauncherInstance, TheFittedWindowShrinksTo90PercentOfTheWorkAreaAndNeverGrows) {
    struct Case {
        std::int32_t designWidth, designHeight, areaWidth, areaHeight, width, height;
    };
    const Case cases[] = {
        {1280, 780, 1920, 1080, 1280, 780},  // fits: unchanged
        {1280, 780, 1280, 800, 1152, 702},   // width limits: 0.9
        {1280, 780, 4000, 600, 886, 540},    // height limits: 540 / 780
        {10, 10000, 0, 0, 64, 8192},         // clamped, no work area known
        {1280, 780, -5, 0, 1280, 780},
    };
    for (const Case& c : cases) {
        std::int32_t width = 0;
        std::int32_t height = 0;
        fitToWorkArea(width, height, c.designWidth, c.designHeight, c.areaWidth, c.areaHeight);
        EXPECT_EQ(width, c.width) << c.areaWidth << "x" << c.areaHeight;
        EXPECT_EQ(height, c.height) << c.areaWidth << "x" << c.areaHeight;
    }
}

// Run in a second copy of this program: exits 0 when it did not get the lock.
TEST(LauncherInstance, SecondCopy) {
    if (std::getenv("QV_SECOND_LAUNCHER") == nullptr) GTEST_SKIP() << "runs only as the second copy";
    std::_Exit(acquireLauncherInstance(100) ? 1 : 0);
}

TEST(LauncherInstance, ASecondLauncherProcessDoesNotGetTheLockWhileTheFirstHoldsIt) {
    // A runtime folder of its own, so that no other launcher of the machine counts.
    qv::testing::TempDir runtime;
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    ASSERT_TRUE(acquireLauncherInstance(0));
    EXPECT_TRUE(acquireLauncherInstance(0));  // the same process keeps it
    std::string self(4096, '\0');
    self.resize(static_cast<std::size_t>(::readlink("/proc/self/exe", self.data(), self.size())));
    std::string filter = "--gtest_filter=LauncherInstance.SecondCopy";
    char* arguments[] = {self.data(), filter.data(), nullptr};
    std::string marker = "QV_SECOND_LAUNCHER=1";
    std::vector<char*> environment;
    for (char** e = environ; *e != nullptr; ++e) environment.push_back(*e);
    environment.push_back(marker.data());
    environment.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(::posix_spawn(&child, self.c_str(), nullptr, nullptr, arguments, environment.data()), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the second copy took the lock";
}

}  // namespace
}  // namespace pc
