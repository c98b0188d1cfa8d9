#include "assets/source/preview_asset_source.h"

#include "assets/source/layered_assets.h"
#include "core/json/reader.h"
#include "core/json/value.h"
#include "testing/support/error_text.h"
#include "testing/support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using qv::ui::PreviewAssetSource;

const std::string kDigest(64, 'a');
const std::string kOtherDigest = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

using qv::core::AssetError;
using qv::testing::errorText;

std::shared_ptr<const qv::core::json::Value> manifest(const std::string& json) {
    return std::make_shared<const qv::core::json::Value>(qv::core::json::parseText(json));
}

class PreviewAssetSourceTest : public ::testing::Test {
protected:
    qv::testing::TempDir dir;
    pcshell::LayeredAssets base{{(dir / "base").string()}};
    PreviewAssetSource source{base};
    std::string folder = (dir / "preview").string();

    void SetUp() override {
        dir.write("base/live/ui/layouts/a.json", "base a");
        dir.write("base/live/ui/texts/a.json", "base texts");
        dir.write("preview/blobs/" + kDigest, "preview a");
    }
};

TEST_F(PreviewAssetSourceTest, PassesThroughUntilAPreviewIsLoaded) {
    EXPECT_EQ(source.read("live/ui/layouts/a.json"), "base a");
    source.replace("", manifest(R"({"live/ui/layouts/a.json": ")" + kDigest + "\"}"));
    EXPECT_EQ(source.read("live/ui/layouts/a.json"), "base a");
    source.replace(folder, nullptr);
    EXPECT_EQ(source.read("live/ui/layouts/a.json"), "base a");
}

TEST_F(PreviewAssetSourceTest, ServesListedBlobsAndFallsThroughForTheRest) {
    source.replace(folder, manifest(R"({"live/ui/layouts/a.json": ")" + kDigest +
                                    R"(", "live/ui/texts/a.json": null, "Live/UI/layouts/a.json": ")" + kOtherDigest +
                                    "\"}"));
    EXPECT_EQ(source.read("live/ui/layouts/a.json"), "preview a");
    EXPECT_EQ(source.read("live/ui/texts/a.json"), "base texts");
    EXPECT_EQ(errorText<AssetError>([&] { source.read("live/ui/none.json"); }), "Asset bulunamadı: live/ui/none.json");
    source.replace("", nullptr);
    EXPECT_EQ(source.read("live/ui/layouts/a.json"), "base a");
}

TEST_F(PreviewAssetSourceTest, MissingBlobFailsWithoutFallingThrough) {
    source.replace(folder, manifest(R"({"live/ui/layouts/a.json": ")" + kOtherDigest + "\"}"));
    EXPECT_EQ(errorText<AssetError>([&] { source.read("live/ui/layouts/a.json"); }),
              "Önizleme blobu bulunamadı: live/ui/layouts/a.json");
}

TEST_F(PreviewAssetSourceTest, BlobNamesOtherThanADigestAreRefused) {
    dir.write("secret.txt", "secret");
    dir.write("preview/blobs/short", "short");
    dir.write("preview/blobs/" + std::string(64, 'A'), "upper");
    const std::string names[] = {
        "\"../../secret.txt\"",
        "\"" + (dir / "secret.txt").string() + "\"",
        "\"short\"",
        "\"" + std::string(64, 'A') + "\"",
        "\"" + std::string(63, 'a') + "/\"",
        "\"" + kDigest + "\\u0000\"",
        "[\"" + kDigest + "\"]",
        "{}",
        "true",
        "12",
    };
    for (const std::string& name : names) {
        source.replace(folder, manifest(R"({"live/ui/layouts/a.json": )" + name + "}"));
        EXPECT_EQ(errorText<AssetError>([&] { source.read("live/ui/layouts/a.json"); }),
                  "Önizleme blobu bulunamadı: live/ui/layouts/a.json")
            << name;
    }
    EXPECT_TRUE(qv::ui::isPreviewBlobName(kOtherDigest));
}

}  // namespace

namespace {

// Readers on other threads keep their own copy of the manifest, so swapping
// previews under them never frees what they are looking at.
TEST_F(PreviewAssetSourceTest, ReadsRaceSafelyWithPreviewSwaps) {
    const auto loaded = manifest(R"({"live/ui/layouts/a.json": ")" + kDigest + "\"}");
    std::atomic<bool> stop{false};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i) {
        readers.emplace_back([&] {
            while (!stop.load()) {
                const std::string bytes = source.read("live/ui/layouts/a.json");
                if (bytes != "base a" && bytes != "preview a") ADD_FAILURE() << bytes;
            }
        });
    }
    for (int i = 0; i < 2000; ++i) {
        if (i % 2 == 0) {
            source.replace(folder, manifest(R"({"live/ui/layouts/a.json": ")" + kDigest + "\"}"));
        } else {
            source.replace("", nullptr);
        }
    }
    stop = true;
    for (std::thread& reader : readers) reader.join();
    source.replace(folder, loaded);
    EXPECT_EQ(source.read("live/ui/layouts/a.json"), "preview a");
}

}  // namespace
