#include "render/loading/android_asset_source.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "assets/source/asset_source.h"
#include "assets/source/pc_asset_manager.h"
#include "render/loading/cancellation.h"
#include "testing/support/temp_dir.h"

namespace {

using qv::testing::TempDir;

std::string text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// A file of `size` bytes that takes no disk space.
void sparseFile(const std::filesystem::path& file, std::uint64_t size) {
    std::filesystem::create_directories(file.parent_path());
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t(size)), 0);
    ::close(fd);
}

// A data root with two folders (the first wins) under a patch folder.
class AndroidAssetSourceTest : public ::testing::Test {
protected:
    AndroidAssetSourceTest() {
        manager->roots = {(data / "first").string(), (data / "second").string()};
        data.write("first/live/a.txt", "base a");
        data.write("second/live/a.txt", "second a");
        data.write("second/live/b.txt", "base b");
        data.write("first/Live/Upper.txt", "base upper");
    }

    m3::AssetLoader loader(std::function<bool()> cancelled = {}) const {
        return androidAssetSource(manager, patch.path().string(), std::move(cancelled));
    }

    // The text of what a call gave, or of what it threw.
    static std::string result(const m3::AssetLoader& load, const std::string& path) {
        try {
            return text(load(path));
        } catch (const qv::core::MissingAssetError& e) {
            return std::string("missing ") + e.path + ": " + e.what();
        } catch (const std::exception& e) {
            return std::string("error: ") + e.what();
        }
    }

    TempDir data;
    TempDir patch;
    std::shared_ptr<PcAssetManagerObject> manager = std::make_shared<PcAssetManagerObject>();
};

TEST_F(AndroidAssetSourceTest, PatchedFilesAndMarkersComeBeforeTheBase) {
    patch.write("live/a.txt", "patched a");
    patch.write("live/empty.txt", "");
    patch.write(".deleted/live/b.txt", "");
    patch.write("live/b.txt", "patched b");  // the marker wins
    patch.write("Live/Upper.txt", "patched upper");
    const auto load = loader();
    EXPECT_EQ(result(load, "live/a.txt"), "patched a");
    EXPECT_EQ(result(load, "live/empty.txt"), "");
    EXPECT_EQ(result(load, "live/b.txt"), "missing live/b.txt: Removed asset: live/b.txt");
    // Paths the path rule would change never name a patched file.
    EXPECT_EQ(result(load, "Live/Upper.txt"), "base upper");
    EXPECT_EQ(result(load, "live/missing.txt"), "missing live/missing.txt: Asset unavailable: live/missing.txt");

    // Nothing is cached: a marker that appears counts from the next call.
    patch.write(".deleted/live/a.txt", "");
    EXPECT_EQ(result(load, "live/a.txt"), "missing live/a.txt: Removed asset: live/a.txt");
    std::filesystem::remove(patch / ".deleted/live/a.txt");
    std::filesystem::remove(patch / "live/a.txt");
    EXPECT_EQ(result(load, "live/a.txt"), "base a");
}

TEST_F(AndroidAssetSourceTest, PathsOutsideThePatchRuleGoToTheBaseRead) {
    patch.write("live/a..b.txt", "patched");
    data.write("first/live/a..b.txt", "base");
    patch.write("live/x\x01y.txt", "patched");
    const auto load = loader();
    // The base read refuses them as not found, whatever lies on disk.
    EXPECT_EQ(result(load, "live/a..b.txt"), "missing live/a..b.txt: Asset unavailable: live/a..b.txt");
    EXPECT_EQ(result(load, "live/x\x01y.txt"), "missing live/x\x01y.txt: Asset unavailable: live/x\x01y.txt");
    EXPECT_EQ(result(load, "../first/live/a.txt"),
              "missing ../first/live/a.txt: Asset unavailable: ../first/live/a.txt");
    EXPECT_EQ(result(load, "/etc/hostname"), "missing /etc/hostname: Asset unavailable: /etc/hostname");
    EXPECT_EQ(result(load, ""), "missing : Asset unavailable: ");
}

TEST_F(AndroidAssetSourceTest, EmptyPatchRootReadsTheBaseOnly) {
    patch.write("live/a.txt", "patched a");
    const auto load = androidAssetSource(manager, "", {});
    EXPECT_EQ(result(load, "live/a.txt"), "base a");
    EXPECT_EQ(result(load, "live/b.txt"), "base b");
}

TEST_F(AndroidAssetSourceTest, ThePackReaderAnswersInsteadOfTheRoots) {
    manager->packReader = [](const std::string& path, std::string& out) {
        if (path != "live/packed.txt") return false;
        out = "packed";
        return true;
    };
    const auto load = loader();
    EXPECT_EQ(result(load, "live/packed.txt"), "packed");
    EXPECT_EQ(result(load, "live/a.txt"), "missing live/a.txt: Asset unavailable: live/a.txt");
}

TEST_F(AndroidAssetSourceTest, SizeLimitsDifferByOneByte) {
    sparseFile(patch / "live/patched-max.bin", 67108863);
    sparseFile(patch / "live/patched-over.bin", 67108864);
    sparseFile(data / "first/live/base-max.bin", 67108864);
    sparseFile(data / "first/live/base-over.bin", 67108865);
    const auto load = loader();
    EXPECT_EQ(load("live/patched-max.bin").size(), 67108863u);
    EXPECT_EQ(result(load, "live/patched-over.bin"), "error: Invalid patched asset size");
    EXPECT_EQ(load("live/base-max.bin").size(), 67108864u);
    EXPECT_EQ(result(load, "live/base-over.bin"), "error: Asset too large");
}

TEST_F(AndroidAssetSourceTest, AFolderInPlaceOfAFileIsNotAFile) {
    std::filesystem::create_directories(patch / "live/a.txt");
    std::filesystem::create_directories(data / "first/live/b.txt");
    const auto load = loader();
    EXPECT_EQ(result(load, "live/a.txt"), "base a");
    EXPECT_EQ(result(load, "live/b.txt"), "base b");
}

TEST_F(AndroidAssetSourceTest, CancellationStopsBeforeAndAfterTheBaseRead) {
    auto flag = std::make_shared<std::atomic<bool>>(false);
    const auto load = loader(cancelledWhen(flag));
    EXPECT_EQ(result(load, "live/a.txt"), "base a");
    std::thread([flag] { flag->store(true, std::memory_order_release); }).join();
    EXPECT_EQ(result(load, "live/a.txt"), "error: Asset preparation cancelled");
    EXPECT_EQ(result(load, "live/missing.txt"), "error: Asset preparation cancelled");

    // Raised while the base read runs: the bytes are dropped.
    int calls = 0;
    const auto late = loader([&calls] { return ++calls > 1; });
    EXPECT_EQ(result(late, "live/b.txt"), "error: Asset preparation cancelled");
    EXPECT_EQ(calls, 2);
    // A patched file returns without the second test.
    patch.write("live/b2.txt", "patched");
    calls = 0;
    EXPECT_EQ(result(late, "live/b2.txt"), "patched");
    EXPECT_EQ(calls, 1);
}

}  // namespace
