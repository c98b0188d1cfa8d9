#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "testing/support/temp_dir.h"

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

class LumoraQv : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display (xvfb-run)";
    }
    fs::path local(const std::string& name) const { return root.path() / "local" / name; }

    // Starts the game, waits for its GL line, asks it to quit as a signal does.
    // The development build runs on the data root it is given.
    std::vector<std::string> rooted(std::vector<std::string> arguments = {}) const {
        arguments.insert(arguments.begin(), {"--root", root.path().string()});
        return arguments;
    }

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
