// The generated data root read through the engine's loader and the real
// readers: every texture kind, a progressive mesh with its low-detail list
// and a camera come back with the values the world description gave, over a
// patch folder with an override and a deletion marker.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "assets/source/asset_source.h"
#include "assets/source/pc_asset_manager.h"
#include "render/formats/asset_keys.h"
#include "render/formats/camera_file.h"
#include "render/formats/format_settings.h"
#include "render/formats/pmesh.h"
#include "render/formats/textures.h"
#include "render/loading/android_asset_source.h"
#include "render/loading/cancellation.h"
#include "testing/gamedata/data_root.h"
#include "testing/gamedata/mini_world.h"
#include "testing/gamedata/seeded_random.h"
#include "testing/support/failure_text.h"
#include "testing/support/temp_dir.h"

namespace m3 {
namespace {

using qv::testing::failureText;
using qv::testing::MiniWorld;
using qv::testing::TempDir;

std::string textOf(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

class WorldAssetsTest : public ::testing::Test {
protected:
    WorldAssetsTest() {
        auto manager = std::make_shared<PcAssetManagerObject>();
        manager->roots = {qv::testing::dataFolderOf(QV_DEMO_ROOT).string()};
        loader = androidAssetSource(std::move(manager), patch.path().string(), cancelledWhen(cancelled));
        installAssetKeys(loader);
    }
    ~WorldAssetsTest() override { installFormatSettings(FormatSettings{}); }

    const MiniWorld world = qv::testing::miniWorld();
    TempDir patch;
    std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
    AssetLoader loader;
};

TEST_F(WorldAssetsTest, EveryTextureComesBackWithItsPixels) {
    int companions = 0;
    for (const qv::testing::TextureFile& texture : world.textures) {
        SCOPED_TRACE(texture.path);
        const TextureImage image = readStaticTexture(loader, texture.path);
        EXPECT_EQ(image.width, texture.image.width);
        EXPECT_EQ(image.height, texture.image.height);
        EXPECT_EQ(textOf(image.pixels), texture.image.pixels);
        EXPECT_EQ(bool(image.source), texture.companion);
        if (image.source) {
            ++companions;
            EXPECT_EQ(textOf(*image.source), qv::testing::companionPayload(texture.image));
        }
    }
    EXPECT_EQ(companions, 5);
}

TEST_F(WorldAssetsTest, MeshWithItsLowDetailAndCameras) {
    const qv::testing::MeshFile& chest = qv::testing::meshAt(world, "misc/itembox_itembox.m3pmesh");
    ByteReader reader(std::vector<std::uint8_t>{}, "");
    openAssetReader(loader, reader, chest.path);
    std::vector<MeshVertex> lowDetail;
    const std::vector<MeshVertex> triangles = readPmesh(reader, true, &lowDetail);
    ASSERT_EQ(triangles.size(), chest.mesh.fullIndices.size());
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        const auto& written = chest.mesh.spec.vertices[chest.mesh.fullIndices[i]];
        EXPECT_EQ(triangles[i].position[1], written.position[1]) << i;
        EXPECT_EQ(triangles[i].uv[0], written.u) << i;
    }
    EXPECT_FALSE(lowDetail.empty());
    EXPECT_LT(lowDetail.size(), triangles.size());

    for (const qv::testing::CameraFile& file : world.cameras) {
        M3Camera camera;
        readM3Camera(camera, loader(file.path), file.path);
        EXPECT_EQ(camera.name, file.camera.name);
        EXPECT_EQ(camera.eye[0], file.camera.eye[0]);
        ASSERT_EQ(camera.eyeKeys.keys.size(), file.camera.eyeKeys.keys.size());
        EXPECT_EQ(camera.eyeKeys.keys[2][0], file.camera.eyeKeys.keys[2][0]);
        EXPECT_EQ(camera.fogValue, file.camera.fogValue);
    }
}

TEST_F(WorldAssetsTest, PatchFolderOverridesAndRemoves) {
    // A patched file in place of a generated one, holding stream records.
    qv::testing::SeededRandom random(21);
    const auto first = qv::testing::exactImage(16, 16, qv::testing::ntf::kDxt5, random);
    const auto second = qv::testing::exactImage(8, 4, qv::testing::ntf::kA4R4G4B4, random);
    using qv::testing::writeStreamTexture;
    namespace ntf = qv::testing::ntf;
    patch.write("misc/gallery/ntf3-dxt5.dxt",
                writeStreamTexture(first, ntf::kDxt5, true) + writeStreamTexture(second, ntf::kA4R4G4B4, true));
    ByteReader reader(std::vector<std::uint8_t>{}, "");
    openAssetReader(loader, reader, "misc/gallery/ntf3-dxt5.dxt");
    TextureImage image;
    readStreamTexture(image, reader);
    EXPECT_EQ(textOf(image.pixels), first.pixels);
    readStreamTexture(image, reader);
    EXPECT_EQ(textOf(image.pixels), second.pixels);
    reader.expectEnd();

    patch.write(".deleted/misc/itembox.dxt", "");
    EXPECT_EQ(failureText([&] { readStaticTexture(loader, "misc/itembox.dxt"); }), "Removed asset: misc/itembox.dxt");
    EXPECT_THROW(readStaticTexture(loader, "misc/itembox.dxt"), qv::core::MissingAssetError);
    EXPECT_EQ(failureText([&] { openAssetReader(loader, reader, "A\\..\\B"); }), "invalid asset path: a/../b");
}

TEST_F(WorldAssetsTest, CancelledPreparationStopsAtItsNextRead) {
    std::thread([flag = cancelled] { flag->store(true, std::memory_order_release); }).join();
    EXPECT_EQ(failureText([&] { readStaticTexture(loader, "live/ui/quest/shadow-body.dxt"); }),
              "Asset preparation cancelled");
}

}  // namespace
}  // namespace m3
