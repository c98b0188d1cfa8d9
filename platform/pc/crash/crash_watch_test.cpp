#include "platform/pc/crash/crash_watch.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/pc/folders/data_folders.h"
#include "testing/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using pc::crash_watch::watchMode;

std::string ownPid() { return std::to_string(::getpid()); }

TEST(CrashWatch, ModeClaimsOnlyItsOptionAndChecksItsArguments) {
    struct Case {
        std::vector<std::string> arguments;
        int result;
    };
    const Case cases[] = {
        {{}, -1},
        {{"LumoraQV"}, -1},
        {{"LumoraQV", "--graphics-probe", "0"}, -1},
        {{"LumoraQV", "--console", "--crash-watch"}, -1},
        {{"LumoraQV", "--crash-watch"}, 2},
        {{"LumoraQV", "--crash-watch", "7", "1234"}, 2},
        {{"LumoraQV", "--crash-watch", "7", "1234", "/tmp/x", "extra"}, 2},
        {{"LumoraQV", "--crash-watch", "7", "0", "/tmp/x"}, 2},
        {{"LumoraQV", "--crash-watch", "7", "abc", "/tmp/x"}, 2},
        {{"LumoraQV", "--crash-watch", "7", ownPid(), "/tmp/x"}, 2},
        {{"LumoraQV", "--crash-watch", "7", ownPid() + "junk", "/tmp/x"}, 2},  // leading digits count
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& a : c.arguments) joined += "[" + a + "]";
        EXPECT_EQ(watchMode(c.arguments), c.result) << joined;
    }
}

TEST(CrashWatch, AWaitThatCannotHappenIsResultThree) {
    EXPECT_EQ(watchMode({"LumoraQV", "--crash-watch", "987654", "1", "/tmp/none"}), 3);
}

class WatchedEnding : public ::testing::Test {
protected:
    // The watcher's side of one ending: the parent's pipe is closed, then the
    // watcher looks at what the parent left.
    int watch() {
        int ends[2];
        EXPECT_EQ(::pipe(ends), 0);
        ::close(ends[1]);
        return watchMode({"LumoraQV", "--crash-watch", std::to_string(ends[0]) + "x", "1", base()});
    }
    std::string base() const { return (dir / "crash-1-1").string(); }
    qv::testing::TempDir dir;
};

TEST_F(WatchedEnding, ACleanEndingLeavesNoFileOfTheRun) {
    dir.write("crash-1-1.clean", "");
    dir.write("crash-1-1.native.txt", "record");
    EXPECT_EQ(watch(), 0);
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_F(WatchedEnding, WithoutTheMarkerTheNativeRecordStays) {
    dir.write("crash-1-1.native.txt", "record");
    EXPECT_EQ(watch(), 0);
    EXPECT_EQ(dir.read("crash-1-1.native.txt"), "record");
}

TEST(CrashWatch, CleanExitMarkerIsWrittenOnlyOnceTheWatcherNamedTheRun) {
    qv::testing::TempDir dir;
    pc::dataRootOverride() = dir.path().string();
    pc::crash_watch::markCleanExit();
    EXPECT_FALSE(fs::exists(dir / "local/crashes"));

    pc::crash_watch::startWatcher("0.1.0", false);
    const std::string base = pc::crash_watch::crashBaseName();
    const std::string prefix = (dir / "local/crashes/crash-").string();
    ASSERT_EQ(base.rfind(prefix, 0), 0u) << base;
    EXPECT_TRUE(base.ends_with("-" + ownPid())) << base;
    EXPECT_TRUE(fs::is_directory(dir / "local/crashes"));

    pc::crash_watch::markCleanExit();
    EXPECT_TRUE(fs::exists(base + ".clean"));
    EXPECT_EQ(fs::file_size(base + ".clean"), 0u);

    // Each change of stage is one line of the native record; a repeat is not.
    pc::crash_watch::setStage(-1);
    pc::crash_watch::setStage(10);
    pc::crash_watch::setStage(10);
    pc::crash_watch::setStage(11);
    EXPECT_EQ(pc::crash_watch::currentStage(), 11);
    std::ifstream record(base + ".native.txt");
    std::vector<std::string> stages;
    for (std::string line; std::getline(record, line);) stages.push_back(line.substr(0, line.find(" tick=")));
    EXPECT_EQ(stages, (std::vector<std::string>{"stage=-1", "stage=10", "stage=11"}));
    pc::dataRootOverride().clear();
}

TEST(CrashWatch, ProcessRunningAndFilePrefix) {
    EXPECT_TRUE(pc::crash_watch::isProcessRunning(static_cast<std::uint32_t>(::getpid())));
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    EXPECT_FALSE(pc::crash_watch::isProcessRunning(static_cast<std::uint32_t>(child)));
    EXPECT_FALSE(pc::crash_watch::isProcessRunning(0));

    qv::testing::TempDir dir;
    dir.write("record.txt", "0123456789");
    EXPECT_EQ(pc::crash_watch::readFilePrefix((dir / "record.txt").string(), 4), "0123");
    EXPECT_EQ(pc::crash_watch::readFilePrefix((dir / "record.txt").string(), 100), "0123456789");
    EXPECT_EQ(pc::crash_watch::readFilePrefix((dir / "missing.txt").string(), 100), "");
    EXPECT_EQ(pc::crash_watch::quoted("a \"b\""), "\"a \"b\"\"");
}

}  // namespace
