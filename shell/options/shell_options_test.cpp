#include "shell/options/shell_options.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/pc/folders/data_folders.h"
#include "platform/pc/log/log_file.h"
#include "testing/support/temp_dir.h"

namespace pcshell {
namespace {

namespace fs = std::filesystem;

struct OptionsTest : ::testing::Test {
    void SetUp() override {
        ::unsetenv("MOBILEQV_PC_DATA");
        pc::dataRootOverride().clear();
    }
    void TearDown() override {
        ::unsetenv("MOBILEQV_PC_DATA");
        pc::dataRootOverride().clear();
        pc::logName() = "pc-shell";
    }
    static ShellOptions read(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "/opt/lumoraqv/LumoraQV");
        ShellOptions options;
        readOptions(arguments, options);
        return options;
    }
};

TEST_F(OptionsTest, NoArgumentsKeepTheDefaults) {
    const ShellOptions options = read({});
    EXPECT_EQ(options.width, 1280);
    EXPECT_EQ(options.height, 720);
    EXPECT_EQ(options.density, 0.0f);
    EXPECT_EQ(options.strategy, "textures");
    EXPECT_FALSE(options.console || options.windowed || options.launcher || options.demoWorld || options.packaged);
    EXPECT_TRUE(options.root.empty() && options.autoScript.empty() && options.passThroughArgs.empty());
}

TEST_F(OptionsTest, SizesAndDensitiesReadLikeTheCLibrary) {
    struct Case {
        std::vector<std::string> arguments;
        std::int32_t width, height;
        float density;
    };
    const Case cases[] = {
        {{"--size", "1920x1080"}, 1920, 1080, 0.0f},
        {{"--size", "1920"}, 1280, 720, 0.0f},
        {{"--size", "x900"}, 0, 900, 0.0f},
        {{"--size", "800x600px"}, 800, 600, 0.0f},
        {{"--size"}, 1280, 720, 0.0f},
        {{"--density", "1.25"}, 1280, 720, 1.25f},
        {{"--density", "abc"}, 1280, 720, 0.0f},
        {{"--size", "1024X768"}, 1280, 720, 0.0f},  // only a lower-case x splits
    };
    for (const Case& c : cases) {
        const ShellOptions options = read(c.arguments);
        EXPECT_EQ(options.width, c.width) << c.arguments[0] << " " << (c.arguments.size() > 1 ? c.arguments[1] : "");
        EXPECT_EQ(options.height, c.height);
        EXPECT_EQ(options.density, c.density);
    }
}

TEST_F(OptionsTest, AValueIsAlwaysTheNextArgument) {
    ShellOptions options = read({"--strategy", "--console", "--root", "C:\\repo", "--auto", "wait 1;quit", "--windowed",
                                 "--demo-world", "--unknown", "--launcher"});
    EXPECT_EQ(options.strategy, "--console");
    EXPECT_FALSE(options.console);
    EXPECT_EQ(options.root, "C:\\repo");
    EXPECT_EQ(options.autoScript, "wait 1;quit");
    EXPECT_TRUE(options.windowed && options.demoWorld && options.launcher);

    options = read({"--", "--console", "x"});
    EXPECT_FALSE(options.console);
    EXPECT_EQ(options.passThroughArgs, (std::vector<std::string>{"--console", "x"}));
}

TEST_F(OptionsTest, TheDataRootComesFromTheEnvironmentThenFromDataTheLastWins) {
    ::setenv("MOBILEQV_PC_DATA", "D:\\games\\data", 1);
    read({});
    EXPECT_EQ(pc::dataRootOverride(), "D:/games/data");
    read({"--data", "E:\\other"});
    EXPECT_EQ(pc::dataRootOverride(), "E:/other");
    read({"--data"});  // as the last argument: the empty text cancels the override
    EXPECT_EQ(pc::dataRootOverride(), "");
    pc::dataRootOverride() = "kept";
    ::setenv("MOBILEQV_PC_DATA", "", 1);
    read({});
    EXPECT_EQ(pc::dataRootOverride(), "kept");
}

TEST_F(OptionsTest, TheLauncherHandsItsDataFolderToTheGame) {
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> passThrough;
    };
    const Case cases[] = {
        {{"--launcher", "--data", "D", "--", "x"}, {"--data", "D", "x"}},
        {{"--launcher", "--", "--data", "D"}, {"--data", "D"}},  // after "--": handed on as it stands
        {{"--launcher", "--data", "D", "--data", "E"}, {"--data", "D"}},
        {{"--launcher"}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.begin(), "/opt/lumoraqv/LumoraQV");
        ShellOptions options;
        readOptions(arguments, options);
        takeLauncherRole(arguments, false, options);
        EXPECT_EQ(options.passThroughArgs, c.passThrough);
        EXPECT_EQ(pc::logName(), "launcher");
    }
    EXPECT_EQ(pc::dataRootOverride(), "E");  // "--data" still set the override
    pc::logName() = "pc-shell";
    ShellOptions game;
    takeLauncherRole({"/opt/LumoraQVLauncher", "--data", "D"}, true, game);
    EXPECT_TRUE(game.launcher);
    EXPECT_EQ(game.passThroughArgs, (std::vector<std::string>{"--data", "D"}));
}

TEST(Installation, APackagedBuildRunsFromItsFolderAndDropsTheDevelopmentOptions) {
    ShellOptions options;
    options.root = "/somewhere/else";
    options.autoScript = "quit";
    options.demoWorld = true;
    fixInstallation(options, "C:\\Games\\LumoraQV", true);
    EXPECT_EQ(options.root, "C:/Games/LumoraQV");
    EXPECT_TRUE(options.packaged);
    EXPECT_TRUE(options.autoScript.empty());
    EXPECT_FALSE(options.demoWorld);
}

TEST(Installation, ADevelopmentBuildKeepsItsRootOrFindsTheRepositoryOrAnInstall) {
    qv::testing::TempDir dir;
    const std::string repository = dir.path().string() + "/repo";
    fs::create_directories(repository + "/ortak/assets");
    fs::create_directories(repository + "/build/asan/apps/lumoraqv");
    const std::string program = repository + "/build/asan/apps/lumoraqv";

    ShellOptions given;
    given.root = "D:\\data\\root";
    given.demoWorld = true;
    fixInstallation(given, program, false);
    EXPECT_EQ(given.root, "D:/data/root");
    EXPECT_FALSE(given.packaged);
    EXPECT_TRUE(given.demoWorld);

    ShellOptions found;
    fixInstallation(found, program, false);
    EXPECT_EQ(found.root, repository);
    EXPECT_FALSE(found.packaged);

    const std::string install = dir.path().string() + "/install";
    fs::create_directories(install + "/data");
    std::ofstream(install + "/pc-version.json") << "{}";
    ShellOptions installed;
    fixInstallation(installed, install, false);
    EXPECT_EQ(installed.root, install);
    EXPECT_TRUE(installed.packaged);

    ShellOptions lost;
    fixInstallation(lost, dir.path().string() + "/nowhere", false);
    EXPECT_EQ(lost.root, "");
}

TEST(Installation, TheRepositoryIsLookedForInTheFolderAndFiveParents) {
    qv::testing::TempDir dir;
    const std::string base = dir.path().string();
    fs::create_directories(base + "/ortak/assets");
    EXPECT_EQ(findRepositoryRoot(base), base);
    EXPECT_EQ(findRepositoryRoot(base + "/a/b/c/d/e"), base);    // the fifth parent
    EXPECT_EQ(findRepositoryRoot(base + "/a/b/c/d/e/f"), "");    // one level too deep
    EXPECT_EQ(findRepositoryRoot(""), "");
    EXPECT_EQ(findRepositoryRoot("relative"), "");
}

}  // namespace
}  // namespace pcshell
