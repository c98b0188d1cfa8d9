#include "platform/pc/dpapi/data_protection.h"

#include "testing/support/data_root.h"
#include "testing/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<unsigned char> bytes(std::string_view text) { return {text.begin(), text.end()}; }

using qv::testing::DataRoot;

mode_t modeOf(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

TEST(DataProtection, SealsUnderAPrivateUserKeyAndOpensAgain) {
    qv::testing::TempDir dir;
    const DataRoot root(dir.path().string());
    const std::vector<unsigned char> plain = bytes("gizli parola: Kılıç123");
    std::vector<unsigned char> blob;
    ASSERT_TRUE(pc::dpapiProtect(plain, blob));

    EXPECT_EQ(blob.size(), plain.size() + 4 + 1 + 12 + 16);
    EXPECT_TRUE(std::equal(blob.begin(), blob.begin() + 4, bytes("QVDP").begin()));
    EXPECT_EQ(std::search(blob.begin(), blob.end(), plain.begin() + 7, plain.begin() + 13), blob.end());

    const auto keyFolder = dir / "local/vault-key";
    EXPECT_EQ(modeOf(keyFolder), 0700u);
    EXPECT_EQ(modeOf(keyFolder / "user.key"), 0600u);
    EXPECT_EQ(std::filesystem::file_size(keyFolder / "user.key"), 32u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(keyFolder), {}), 1);

    std::vector<unsigned char> opened = bytes("previous");
    ASSERT_TRUE(pc::dpapiUnprotect(blob, opened));
    EXPECT_EQ(opened, plain);

    // A second seal of the same bytes uses a fresh nonce.
    std::vector<unsigned char> again;
    ASSERT_TRUE(pc::dpapiProtect(plain, again));
    EXPECT_NE(again, blob);

    std::vector<unsigned char> empty;
    ASSERT_TRUE(pc::dpapiProtect({}, empty));
    std::vector<unsigned char> openedEmpty = bytes("x");
    ASSERT_TRUE(pc::dpapiUnprotect(empty, openedEmpty));
    EXPECT_TRUE(openedEmpty.empty());
}

TEST(DataProtection, DamagedBlobsAndOtherKeysDoNotOpen) {
    qv::testing::TempDir dir;
    std::vector<unsigned char> blob;
    {
        const DataRoot root(dir.path().string());
        ASSERT_TRUE(pc::dpapiProtect(bytes("hesap"), blob));
        std::vector<unsigned char> out = bytes("kept");
        for (std::size_t i = 0; i < blob.size(); ++i) {
            std::vector<unsigned char> damaged = blob;
            damaged[i] ^= 0x01;
            EXPECT_FALSE(pc::dpapiUnprotect(damaged, out)) << i;
        }
        EXPECT_FALSE(pc::dpapiUnprotect(std::span(blob).first(blob.size() - 1), out));
        EXPECT_FALSE(pc::dpapiUnprotect(bytes("QVDP"), out));
        EXPECT_EQ(out, bytes("kept"));
    }
    // Another user (another data folder) has another key.
    qv::testing::TempDir other;
    const DataRoot root(other.path().string());
    std::vector<unsigned char> out;
    EXPECT_FALSE(pc::dpapiUnprotect(blob, out));
}

TEST(DataProtection, NoUsableKeyMeansNoProtection) {
    qv::testing::TempDir dir;
    dir.write("blocker", "a regular file where the data folder should be");
    {
        const DataRoot root((dir / "blocker").string());
        std::vector<unsigned char> blob;
        EXPECT_FALSE(pc::dpapiProtect(bytes("x"), blob));
        EXPECT_TRUE(blob.empty());
    }
    // A key file of the wrong size is left alone rather than replaced.
    dir.write("root/local/vault-key/user.key", "short");
    const DataRoot root((dir / "root").string());
    std::vector<unsigned char> blob;
    EXPECT_FALSE(pc::dpapiProtect(bytes("x"), blob));
    EXPECT_EQ(dir.read("root/local/vault-key/user.key"), "short");
}

TEST(DataProtection, WritersRacingToCreateTheKeyEndWithOne) {
    qv::testing::TempDir dir;
    const DataRoot root(dir.path().string());
    constexpr int kWriters = 8;
    std::vector<std::vector<unsigned char>> blobs(kWriters);
    std::vector<char> sealed(kWriters, 0);
    std::vector<std::thread> writers;
    for (int i = 0; i < kWriters; ++i) {
        writers.emplace_back([&, i] { sealed[i] = pc::dpapiProtect(bytes("same secret"), blobs[i]) ? 1 : 0; });
    }
    for (std::thread& writer : writers) writer.join();
    for (int i = 0; i < kWriters; ++i) {
        ASSERT_TRUE(sealed[i]) << i;
        std::vector<unsigned char> opened;
        EXPECT_TRUE(pc::dpapiUnprotect(blobs[i], opened)) << i;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "local/vault-key"), {}), 1);
}

}  // namespace
