#include "platform/pc/process/process.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/pc/folders/data_folders.h"
#include "platform/pc/log/log_file.h"
#include "testing/support/temp_dir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kEchoVariable = "QV_TEST_ECHO_ARGUMENTS";

// Runs only inside the child that CommandLine.KeepsEmptyArgumentsAndOrder
// starts: it writes what the child sees as its command line.
TEST(CommandLineChild, WritesItsArguments) {
    const char* target = std::getenv(kEchoVariable);
    if (target == nullptr) GTEST_SKIP() << "only runs as the child of another test";
    std::ofstream out(target, std::ios::binary);
    for (const std::string& argument : pc::commandLineUtf8()) out << '[' << argument << "]\n";
}

TEST(CommandLine, KeepsEmptyArgumentsAndOrder) {
    qv::testing::TempDir dir;
    const std::string echo = (dir / "arguments.txt").string();
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string variable = std::string(kEchoVariable) + "=" + echo;
    const char* argv[] = {self.c_str(), "--gtest_filter=CommandLineChild.*", "", "two words", "ğüş", "", nullptr};
    std::vector<char*> env;
    for (char** e = environ; *e != nullptr; ++e) env.push_back(*e);
    env.push_back(const_cast<char*>(variable.c_str()));
    env.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(::posix_spawn(&child, self.c_str(), nullptr, nullptr, const_cast<char**>(argv), env.data()), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(dir.read("arguments.txt"),
              "[" + self + "]\n[--gtest_filter=CommandLineChild.*]\n[]\n[two words]\n[ğüş]\n[]\n");
}

TEST(ProcessServices, ExecutablePathIsTheFolderOfTheRunningProgram) {
    const fs::path self = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(pc::executablePath(), self.parent_path().string());
    EXPECT_NE(pc::executablePath().back(), '/');
}

TEST(ProcessServices, ClocksAndFigures) {
    using namespace std::chrono;
    const auto before = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    const std::int64_t now = pc::unixTimeMs();
    const auto after = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);

    const double cpuBefore = pc::processCpuMs();
    volatile std::uint64_t sink = 0;
    while (pc::processCpuMs() <= cpuBefore) sink = sink + 1;
    EXPECT_GT(pc::processCpuMs(), cpuBefore);

    EXPECT_GT(pc::memoryStatus(), 64u << 20);
}

TEST(ProcessServices, UiLanguageFollowsTheLocaleVariablesInPosixOrder) {
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, "en_GB.UTF-8", "en"},
        {nullptr, nullptr, "es_ES.UTF-8", "es"},
        {nullptr, nullptr, "de_DE.UTF-8", "tr"},
        {nullptr, nullptr, "tr_TR.UTF-8", "tr"},
        {nullptr, nullptr, nullptr, "tr"},
        {nullptr, "es_MX", "en_US", "es"},
        {"en_US", "es_MX", "de_DE", "en"},
        {"", "", "es_AR", "es"},  // empty values do not count
    };
    const char* saved[3] = {std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")};
    const std::optional<std::string> keep[3] = {
        saved[0] ? std::optional<std::string>(saved[0]) : std::nullopt,
        saved[1] ? std::optional<std::string>(saved[1]) : std::nullopt,
        saved[2] ? std::optional<std::string>(saved[2]) : std::nullopt};
    const char* names[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (const Case& c : cases) {
        const char* values[3] = {c.all, c.messages, c.lang};
        for (int i = 0; i < 3; ++i) {
            if (values[i] != nullptr) ::setenv(names[i], values[i], 1);
            else ::unsetenv(names[i]);
        }
        EXPECT_EQ(pc::uiLanguage(), c.expected) << (c.lang ? c.lang : "(unset)");
    }
    for (int i = 0; i < 3; ++i) {
        if (keep[i]) ::setenv(names[i], keep[i]->c_str(), 1);
        else ::unsetenv(names[i]);
    }
}

TEST(ProcessServices, SettersReplaceTheRootAndLogNameAndTolerateTheirOwnValue) {
    pc::setRoamingRoot("/data/root");
    EXPECT_EQ(pc::roamingDataDir(), "/data/root/roaming");
    pc::setRoamingRoot(pc::dataRootOverride());
    EXPECT_EQ(pc::dataRootOverride(), "/data/root");
    pc::setRoamingRoot("");
    EXPECT_EQ(pc::dataRootOverride(), "");

    pc::setLogName("launcher");
    pc::setLogName(pc::logName());
    EXPECT_EQ(pc::logName(), "launcher");
    pc::setLogName("pc-shell");
}

TEST(ProcessServices, LauncherIsAcknowledgedOnce) {
    pc::acknowledgeLauncher();  // nothing held: nothing happens
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    pc::setLauncherReadyEvent(ends[1]);
    pc::acknowledgeLauncher();
    pc::acknowledgeLauncher();
    char bytes[4];
    EXPECT_EQ(::read(ends[0], bytes, sizeof bytes), 1);
    EXPECT_EQ(::read(ends[0], bytes, sizeof bytes), 0) << "the write end must be closed";
    ::close(ends[0]);
}

TEST(ProcessServices, KeepDisplayAwakeHoldsTheScreenSaverOff) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    pc::keepDisplayAwake(true);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    pc::keepDisplayAwake(false);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
