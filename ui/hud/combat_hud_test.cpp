#include "ui/hud/combat_hud.h"

#include <gtest/gtest.h>

#include <map>

#include "assets/items/item_catalog.h"
#include "assets/source/layered_assets.h"
#include "testing/fixtures/catalog_files.h"
#include "testing/fixtures/image_writer.h"
#include "testing/fixtures/item_tables.h"
#include "testing/support/temp_dir.h"
#include "ui/toolkit/cairo/cairo_platform.h"
#include "ui/toolkit/canvas.h"

namespace qv::ui {
namespace {

// Reads through to the files and counts them.
class CountingSource : public core::AssetSource {
public:
    explicit CountingSource(const core::AssetSource& base) : base_(base) {}
    std::string read(const std::string& path) const override {
        ++reads[path];
        return base_.read(path);
    }
    mutable std::map<std::string, int> reads;

private:
    const core::AssetSource& base_;
};

std::string square(int side, std::uint32_t argb) {
    std::string rgba;
    for (int i = 0; i < side * side; ++i) rgba += {char(argb >> 16), char(argb >> 8), char(argb), char(argb >> 24)};
    return qv::testing::writePngRgba(side, side, rgba);
}

class HudIcons : public ::testing::Test {
public:
    HudIcons() {
        qv::testing::DataFiles files = qv::testing::itemCatalogFiles();
        qv::testing::CompactItemTableWriter writer;
        const auto item = [&](std::uint32_t id, std::int64_t icon) {
            qv::testing::CompactItemTableWriter::Values v{};
            v[0] = icon;
            writer.addItem(id, v, "Item " + std::to_string(id), "");
        };
        for (std::uint32_t id = 1; id <= 100; ++id) item(id, id);
        item(200, 0);
        item(201, 999);  // its icon file is missing
        item(CombatHud::kTintedItem, 5);
        files["live/lumora-items.bin"] = writer.bytes();
        for (int n = 1; n <= 100; ++n)
            files["live/item-icons/" + std::to_string(n) + ".png"] = square(n == 7   ? 45
                                                                            : n == 8 ? 128
                                                                                     : 64,
                                                                            0xFF808080);
        files["live/skill-icons/42.png"] = square(32, 0xFF0000FF);
        qv::testing::writeDataFiles(dir, files);
        catalog = std::make_unique<core::ItemCatalog>(layered);
        hud.assets = &counting;
        hud.platform = &platform;
        hud.items = catalog.get();
    }
    qv::testing::TempDir dir;
    pcshell::LayeredAssets layered{{dir.path().string()}};
    CountingSource counting{layered};
    render::CairoPlatform platform{{}, {}};
    std::unique_ptr<core::ItemCatalog> catalog;
    CombatHud hud;
};

TEST_F(HudIcons, ItemIconsAreCutCachedAndEvictedIntoTheReleaseQueue) {
    EXPECT_EQ(hud.itemIcon(1).width, 45);  // 64 x 64 shows its top-left 45 x 45
    EXPECT_EQ(hud.itemIcon(7).width, 45);
    EXPECT_EQ(hud.itemIcon(8).width, 128);
    EXPECT_EQ(hud.itemIcon(200), Bitmap{});
    EXPECT_EQ(hud.itemIcon(201), Bitmap{});
    EXPECT_EQ(hud.itemIcon(201), Bitmap{});
    EXPECT_EQ(counting.reads["live/item-icons/999.png"], 1);  // a failed icon is tried once
    EXPECT_EQ(hud.icon(-1), hud.itemIcon(1));

    // Drawn in the order 1, 2 ... 96: the cache is full.
    std::map<std::uint64_t, Bitmap> drawn;
    for (std::uint64_t id = 1; id <= 96; ++id) drawn[id] = hud.itemIcon(id);
    EXPECT_EQ(hud.itemIconCount(), CombatHud::kItemIconLimit);
    EXPECT_TRUE(hud.releaseQueue.empty());
    const Bitmap first = drawn[1];
    hud.itemIcon(1);  // drawn again: now the most recent
    hud.itemIcon(97);
    hud.itemIcon(98);
    EXPECT_EQ(hud.itemIconCount(), CombatHud::kItemIconLimit);
    ASSERT_EQ(hud.releaseQueue.size(), 2u);  // 2 went, then 3
    EXPECT_EQ(hud.releaseQueue[0], drawn[2]);
    EXPECT_EQ(hud.releaseQueue[1], drawn[3]);
    std::vector<std::uint32_t> pixels;
    platform.readPixels(hud.releaseQueue[0], pixels);
    EXPECT_FALSE(pixels.empty());  // queued, not released yet
    EXPECT_EQ(hud.itemIcon(1), first);
    const Bitmap queued = hud.releaseQueue[0];
    hud.releaseQueued();
    platform.readPixels(queued, pixels);
    EXPECT_TRUE(pixels.empty());
}

TEST_F(HudIcons, TheGoldItemHasAnIconOfItsOwn) {
    const Bitmap plain = hud.itemIcon(5);
    const Bitmap gold = hud.itemIcon(CombatHud::kTintedItem);
    ASSERT_NE(gold.handle, 0);
    EXPECT_NE(gold.handle, plain.handle);
    std::vector<std::uint32_t> px;
    platform.readPixels(gold, px);
    // Grey 0x80 through the tint rows: red 1.6 of it, green 0.4, blue 0.3.
    EXPECT_EQ(px[0] >> 24, 0xFFu);
    EXPECT_NEAR(static_cast<int>((px[0] >> 16) & 0xFF), 205, 2);
    EXPECT_NEAR(static_cast<int>((px[0] >> 8) & 0xFF), 51, 2);
    EXPECT_NEAR(static_cast<int>(px[0] & 0xFF), 38, 2);
}

TEST_F(HudIcons, SkillIconsFollowTheirAliasesAndCellsDrawTheIcon) {
    hud.skillIconAliases[7] = 42;
    EXPECT_EQ(hud.icon(7).width, 32);
    EXPECT_EQ(hud.icon(8), Bitmap{});
    EXPECT_EQ(hud.icon(8), Bitmap{});
    EXPECT_EQ(counting.reads["live/skill-icons/8.png"], 1);

    Canvas c(40, 40);
    hud.drawPanelFrame(c, 1, {0, 0, 40, 40}, 3, 0);
    hud.drawPanelFrame(c, 200, {0, 0, 40, 40}, 0, 0);
    const Bitmap target = platform.createBitmap(40, 40);
    platform.render(target, c.commands);
    std::vector<std::uint32_t> px;
    platform.readPixels(target, px);
    EXPECT_EQ(px[20 * 40 + 20], 0xFF142331u);  // the item without an icon draws its frame last
}

}  // namespace
}  // namespace qv::ui
