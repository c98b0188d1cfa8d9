#include "assets/source/patched_asset_source.h"

#include "assets/source/layered_assets.h"
#include "testing/support/error_text.h"
#include "testing/support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using qv::core::PatchedAssetSource;

using qv::core::AssetError;
using qv::testing::errorText;

class PatchedAssetSourceTest : public ::testing::Test {
protected:
    qv::testing::TempDir dir;
    std::shared_ptr<const qv::core::AssetSource> base =
        std::make_shared<pcshell::LayeredAssets>(std::vector<std::string>{(dir / "base").string()});
    std::string patch = (dir / "patch").string();
};

TEST_F(PatchedAssetSourceTest, PatchFilesOverrideTheBase) {
    dir.write("base/live/a.tsv", "old");
    dir.write("base/live/b.tsv", "base only");
    dir.write("patch/live/a.tsv", "new");
    dir.write("base/live/c.tsv", "old");
    dir.write("patch/live/c.tsv", "");
    const PatchedAssetSource source(base, patch);
    EXPECT_EQ(source.read("live/a.tsv"), "new");
    EXPECT_EQ(source.read("live/b.tsv"), "base only");
    EXPECT_EQ(source.read("live/c.tsv"), "");
    EXPECT_EQ(errorText<AssetError>([&] { source.read("live/none"); }), "Asset bulunamadı: live/none");
}

TEST_F(PatchedAssetSourceTest, DeletionMarkerHidesBaseAndPatch) {
    dir.write("base/live/gone.tsv", "base");
    dir.write("patch/live/gone.tsv", "patch");
    dir.write("patch/.deleted/live/gone.tsv", "");
    const PatchedAssetSource source(base, patch);
    EXPECT_EQ(errorText<AssetError>([&] { source.read("live/gone.tsv"); }), "live/gone.tsv");
}

TEST_F(PatchedAssetSourceTest, EveryPathIsCheckedEvenWithoutPatchFolder) {
    dir.write("base/live/a.tsv", "a");
    dir.write("base/live/\xC3\xA7.tsv", "c");
    dir.write("secret", "s");
    const std::string invalid[] = {
        "",
        "live//a.tsv",
        "/live/a.tsv",
        "live/a.tsv/",
        "../secret",
        "live/../a.tsv",
        "live/\xC3\xA7.tsv",
        std::string(240, 'a'),
        "live\\a.tsv",
    };
    for (const std::string& folder : {patch, std::string()}) {
        const PatchedAssetSource source(base, folder);
        EXPECT_EQ(source.read("live/a.tsv"), "a");
        for (const std::string& path : invalid) {
            EXPECT_EQ(errorText<AssetError>([&] { source.read(path); }), "Geçersiz veri yolu.") << path;
        }
    }
}

}  // namespace
