#include "platform/pc/folders/data_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// Sets environment variables for one test and puts the old values back.
class Environment {
public:
    ~Environment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else ::unsetenv(it->first.c_str());
        }
    }
    void set(const std::string& name, const char* value) {
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
        if (value != nullptr) ::setenv(name.c_str(), value, 1);
        else ::unsetenv(name.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class DataFolders : public ::testing::Test {
protected:
    void SetUp() override { pc::dataRootOverride().clear(); }
    void TearDown() override { pc::dataRootOverride().clear(); }
    Environment env;
};

TEST_F(DataFolders, XdgFoldersWinOverHome) {
    env.set("HOME", "/home/player");
    env.set("XDG_CONFIG_HOME", "/cfg/");
    env.set("XDG_DATA_HOME", "/data");
    EXPECT_EQ(pc::roamingDataDir(), "/cfg/LumoraQV Tarnwick");
    EXPECT_EQ(pc::localDataDir(), "/data/LumoraQV Tarnwick");
}

TEST_F(DataFolders, HomeDefaultsWhenXdgIsUnsetOrRelative) {
    env.set("HOME", "/home/player");
    env.set("XDG_CONFIG_HOME", nullptr);
    env.set("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(pc::knownFolderPath(pc::KnownFolder::RoamingAppData), "/home/player/.config");
    EXPECT_EQ(pc::roamingDataDir(), "/home/player/.config/LumoraQV Tarnwick");
    EXPECT_EQ(pc::localDataDir(), "/home/player/.local/share/LumoraQV Tarnwick");
}

TEST_F(DataFolders, UnsetHomeComesFromTheUserDatabase) {
    env.set("HOME", nullptr);
    env.set("XDG_CONFIG_HOME", nullptr);
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    std::string home = user->pw_dir;
    if (home == "/") home.clear();
    EXPECT_EQ(pc::roamingDataDir(), home + "/.config/LumoraQV Tarnwick");
}

TEST_F(DataFolders, NoPerUserFolderGivesEmptyNotTheFilesystemRoot) {
    env.set("HOME", "not/absolute");
    env.set("XDG_CONFIG_HOME", nullptr);
    env.set("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(pc::knownFolderPath(pc::KnownFolder::LocalAppData), "");
    EXPECT_EQ(pc::roamingDataDir(), "");
    EXPECT_EQ(pc::localDataDir(), "");
}

TEST_F(DataFolders, OverrideMovesBothFoldersSideBySide) {
    env.set("XDG_CONFIG_HOME", "/cfg");
    pc::dataRootOverride() = "/tmp/A";
    EXPECT_EQ(pc::roamingDataDir(), "/tmp/A/roaming");
    EXPECT_EQ(pc::localDataDir(), "/tmp/A/local");
    pc::dataRootOverride() = "/tmp/B";
    EXPECT_EQ(pc::roamingDataDir(), "/tmp/B/roaming");
    EXPECT_EQ(pc::localDataDir(), "/tmp/B/local");
}

}  // namespace
