#include "core/files/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "testing/support/temp_dir.h"

namespace {

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ReadFile, MissingEmptyAndBinary) {
    qv::testing::TempDir dir;
    EXPECT_EQ(pcshell::readFile((dir / "missing").string()), "");
    EXPECT_EQ(pcshell::readFile(dir.write("empty", "").string()), "");
    const std::string binary("a\0b\xff\n", 5);
    EXPECT_EQ(pcshell::readFile(dir.write("bin", binary).string()), binary);
    EXPECT_EQ(pcshell::readFile(dir.path().string()), "") << "a folder is not a file";
}

TEST(WriteFileAtomic, CreatesAndReplacesLeavingNoTemporary) {
    qv::testing::TempDir dir;
    const std::string target = (dir / "prefs.tsv").string();
    ASSERT_TRUE(pcshell::writeFileAtomic(target, "old"));
    ASSERT_TRUE(pcshell::writeFileAtomic(target, std::string(200000, 'n')));
    EXPECT_EQ(pcshell::readFile(target), std::string(200000, 'n'));
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"prefs.tsv"});
}

TEST(WriteFileAtomic, FailedReplaceKeepsOldTargetAndCleansUp) {
    qv::testing::TempDir dir;
    // A non-empty folder cannot be replaced by a file.
    dir.write("target/inside", "old");
    EXPECT_FALSE(pcshell::writeFileAtomic((dir / "target").string(), "new"));
    EXPECT_EQ(dir.read("target/inside"), "old");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"target"});
}

TEST(WriteFileAtomic, MissingFolderFails) {
    qv::testing::TempDir dir;
    EXPECT_FALSE(pcshell::writeFileAtomic((dir / "no/such/file").string(), "x"));
}

TEST(WriteFileAtomic, ConcurrentWritersOfOnePathNeverTearTheFile) {
    qv::testing::TempDir dir;
    const std::string target = (dir / "shared.bin").string();
    std::vector<std::thread> writers;
    for (char c : {'a', 'b', 'c', 'd'}) {
        writers.emplace_back([&target, c] {
            for (int i = 0; i < 20; ++i) EXPECT_TRUE(pcshell::writeFileAtomic(target, std::string(4096, c)));
        });
    }
    for (auto& writer : writers) writer.join();
    const std::string text = pcshell::readFile(target);
    ASSERT_EQ(text.size(), 4096u);
    EXPECT_EQ(text.find_first_not_of(text[0]), std::string::npos);
    EXPECT_EQ(namesIn(dir.path()).size(), 1u);
}

TEST(ReplaceFile, MissingSourceLeavesTarget) {
    qv::testing::TempDir dir;
    const auto target = dir.write("t", "keep");
    EXPECT_FALSE(pcshell::replaceFile((dir / "nope").string(), target.string()));
    EXPECT_EQ(dir.read("t"), "keep");
}

}  // namespace
