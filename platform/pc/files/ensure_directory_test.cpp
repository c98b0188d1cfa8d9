#include <gtest/gtest.h>

#include <filesystem>

#include "platform/pc/files/ensure_directory.h"
#include "testing/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(EnsureDirectory, CreatesMissingParentsAndAcceptsAnExistingFolder) {
    qv::testing::TempDir dir;
    const fs::path nested = dir / "a/b/c d";
    EXPECT_TRUE(pcshell::ensureDirectory(nested.string()));
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_TRUE(pcshell::ensureDirectory(nested.string()));
    EXPECT_TRUE(pcshell::ensureDirectory(nested.string() + "/"));
}

TEST(EnsureDirectory, FailsBelowARegularFileAndForAnEmptyPath) {
    qv::testing::TempDir dir;
    dir.write("plain", "x");
    EXPECT_FALSE(pcshell::ensureDirectory((dir / "plain").string()));
    EXPECT_FALSE(pcshell::ensureDirectory((dir / "plain/below").string()));
    EXPECT_FALSE(pcshell::ensureDirectory(""));
    EXPECT_EQ(dir.read("plain"), "x");
}

}  // namespace
