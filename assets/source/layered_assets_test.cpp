#include "assets/source/layered_assets.h"

#include "testing/support/error_text.h"
#include "testing/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace {

using pcshell::LayeredAssets;

using qv::core::AssetError;
using qv::testing::errorText;

class LayeredAssetsTest : public ::testing::Test {
protected:
    qv::testing::TempDir dir;
    std::string first = (dir / "first").string();
    std::string second = (dir / "second").string();
};

TEST_F(LayeredAssetsTest, FirstRootThatHasTheFileWins) {
    dir.write("first/live/a.tsv", "first");
    dir.write("second/live/a.tsv", "second");
    dir.write("second/live/b.bin", std::string("\0\x01\xff\0", 4));
    dir.write("second/live/empty.txt", "");
    const LayeredAssets assets({first, second});
    EXPECT_EQ(assets.read("live/a.tsv"), "first");
    EXPECT_EQ(assets.read("live/b.bin"), std::string("\0\x01\xff\0", 4));
    EXPECT_EQ(assets.read("live/empty.txt"), "");
}

TEST_F(LayeredAssetsTest, FoldersAndFifosAreNotFiles) {
    std::filesystem::create_directories(dir / "first/live/x.json");
    ASSERT_EQ(::mkfifo((dir / "first/live/pipe").c_str(), 0600), 0);
    dir.write("second/live/x.json", "{}");
    const LayeredAssets assets({first, second});
    EXPECT_EQ(assets.read("live/x.json"), "{}");
    EXPECT_EQ(errorText<AssetError>([&] { assets.read("live/pipe"); }), "Asset bulunamadı: live/pipe");
}

TEST_F(LayeredAssetsTest, MissingFilesAndEmptyRootList) {
    EXPECT_EQ(errorText<AssetError>([&] { LayeredAssets({first}).read("live/none"); }), "Asset bulunamadı: live/none");
    EXPECT_EQ(errorText<AssetError>([&] { LayeredAssets({}).read("live/none"); }), "Asset bulunamadı: live/none");
    // Callers with an optional file test the type and the path.
    try {
        LayeredAssets({first}).read("live/none");
    } catch (const qv::core::MissingAssetError& e) {
        EXPECT_EQ(e.path, "live/none");
    }
}

TEST_F(LayeredAssetsTest, PathsOutsideTheRuleNeverReachTheDisk) {
    dir.write("secret.txt", "secret");
    dir.write("first/live/ok.txt", "ok");
    const LayeredAssets assets({first});
    const std::string paths[] = {
        "../secret.txt",
        "live/../../secret.txt",
        (dir / "secret.txt").string(),
        "live\\..\\..\\secret.txt",
        "live//ok.txt",
        std::string("live/ok.txt\0x", 13),
    };
    for (const std::string& path : paths) {
        EXPECT_EQ(errorText<AssetError>([&] { assets.read(path); }), "Geçersiz veri yolu.") << path;
    }
}

}  // namespace
