#include "ui/studio/placeholder_icon.h"

#include <gtest/gtest.h>

#include <thread>

#include "testing/fixtures/image_writer.h"
#include "testing/fixtures/webp_writer.h"
#include "ui/studio/studio_fixture.h"
#include "ui/studio/studio_screen.h"
#include "ui/studio/studio_view.h"
#include "ui/toolkit/canvas.h"
#include "ui/toolkit/paint.h"
#include "ui/toolkit/picture_loaders.h"

namespace qv::ui {
namespace {

std::string webpOf(int w, int h) { return qv::testing::writeWebpSolid(w, h, 0x60606060); }

class PlaceholderIcons : public ::testing::Test, public testing::StudioFiles {
public:
    PlaceholderIcons() {
        writeIndexes(R"("reward": {"actions": {"": 0}, "bindings": [""]})", testing::kHotbars);
        main.write(kPlaceholderIconTexture, webpOf(4, 4));
        writeScreen("reward", R"([{"uid": "icon", "rect": [10, 10, 40, 40],
            "sprite": {"texture": "live/ui/lumora/textures/ui/itemicon_noimage.webp", "crop": [0.25, 0.25, 0.75, 0.75]}},
            {"uid": "framed", "rect": [0, 0, 10, 10], "shape": {"fill": "#ff000000"}}])");
        studio = make();
    }
    std::unique_ptr<Studio> studio;
};

TEST_F(PlaceholderIcons, TheLoadedIconReplacesThePlaceholder) {
    StudioView view(*studio, "reward");
    IconLoader loader(
        platform, [](const std::string& name) { return name == "ok.webp" ? webpOf(20, 20) : std::string("bad"); }, 4,
        64);
    loader.request({{1, "ok.webp"}, {2, "bad.webp"}});
    while (loader.completedBatches() == 0) {
        if (!loader.poll()) std::this_thread::yield();
    }
    const auto& icon = view.screen()->widget("icon");
    Canvas loaded;
    drawPlaceholderIcon(view, loaded, icon, loader, 1, false);
    Canvas expected;
    const RectF middle{5, 5, 15, 15};
    const Paint plain;
    expected.drawBitmap(loader.loaded(1)->bitmap, &middle, {10, 10, 50, 50}, &plain);
    EXPECT_EQ(loaded.commands, expected.commands);

    Canvas ordinary;
    view.drawById(ordinary, "icon");
    for (bool cross : {false, true}) {
        Canvas failed;
        drawPlaceholderIcon(view, failed, icon, loader, 2, cross);
        // The ordinary drawing, then the red frame (and the cross).
        ASSERT_GT(failed.commands.size(), ordinary.commands.size());
        EXPECT_TRUE(std::equal(ordinary.commands.begin(), ordinary.commands.end(), failed.commands.begin()));
        EXPECT_EQ(failed.commands[ordinary.commands.size()], draw_list::kDrawRect);
        const std::size_t extra = failed.commands.size() - ordinary.commands.size();
        EXPECT_EQ(extra, cross ? 2u * 77 : 77u);  // a stroked rectangle and a line, 77 bytes each
    }
    Canvas shaped;
    drawPlaceholderIcon(view, shaped, view.screen()->widget("framed"), loader, 1, false);
    Canvas shapedOrdinary;
    view.drawById(shapedOrdinary, "framed");
    EXPECT_EQ(shaped.commands, shapedOrdinary.commands);
}

}  // namespace
}  // namespace qv::ui
