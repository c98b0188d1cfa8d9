#include "platform/pc/log/log_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/diag/log.h"
#include "platform/pc/folders/data_folders.h"
#include "testing/support/temp_dir.h"

namespace {

class LogFile : public ::testing::Test {
protected:
    void SetUp() override {
        pc::dataRootOverride() = dir.path().string();
        pc::logName() = "pc-shell";
        pc::setDebuggerOutput(false);
    }
    void TearDown() override {
        pc::setLogFileOpener(nullptr);
        pc::setDebuggerOutput(true);
        pc::dataRootOverride().clear();
        pc::logName() = "pc-shell";
    }

    // One run of a program: the entry enables the file, lines follow.
    void run(const std::string& line) {
        pc::enableLogFile();
        pc::debugLog(line);
        pc::debugLog(line + " again");
    }
    std::string local(const std::string& name) const { return dir.read("local/" + name); }

    qv::testing::TempDir dir;
};

TEST_F(LogFile, TwoRunsKeepTheNewestAndThePreviousRun) {
    run("first run");
    EXPECT_EQ(local("pc-shell.log"), "first run\nfirst run again\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "local/pc-shell.prev.log"));
    run("second run");
    run("third run");
    EXPECT_EQ(local("pc-shell.log"), "third run\nthird run again\n");
    EXPECT_EQ(local("pc-shell.prev.log"), "second run\nsecond run again\n");
}

TEST_F(LogFile, TheLauncherRoleWritesItsOwnPair) {
    pc::logName() = "launcher";
    run("one");
    run("two");
    EXPECT_EQ(local("launcher.log"), "two\ntwo again\n");
    EXPECT_EQ(local("launcher.prev.log"), "one\none again\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "local/pc-shell.log"));
}

TEST_F(LogFile, NoFileWhenTheFolderCannotBeMade) {
    dir.write("blocked", "a file where the data root should be");
    pc::dataRootOverride() = (dir / "blocked").string();
    EXPECT_EQ(pc::openLogFile(), nullptr);
}

}  // namespace
