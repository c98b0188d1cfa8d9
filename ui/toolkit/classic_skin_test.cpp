#include "ui/toolkit/classic_skin.h"

#include <gtest/gtest.h>

#include "assets/source/layered_assets.h"
#include "testing/fixtures/image_writer.h"
#include "testing/fonts/fonts.h"
#include "testing/support/temp_dir.h"
#include "ui/toolkit/cairo/cairo_platform.h"
#include "ui/toolkit/cairo/list_reader.h"
#include "ui/toolkit/cairo/replay_paint.h"
#include "ui/toolkit/canvas.h"

namespace qv::ui {
namespace {

using namespace draw_list;

struct Line {
    float x0, y0, x1, y1;
    std::uint32_t color;
};

std::vector<Line> linesOf(const Canvas& c) {
    std::vector<Line> out;
    render::ListReader in(c.commands.data(), c.commands.size());
    while (!in.atEnd()) {
        EXPECT_EQ(in.byte(), kDrawLine);
        Line l{in.f32(), in.f32(), in.f32(), in.f32(), 0};
        l.color = render::readPaint(in).color;
        out.push_back(l);
    }
    return out;
}

TEST(HighlightBorder, ThreeDashesRunRoundTheFrame) {
    Paint paint;
    Canvas start;
    drawHighlightBorder(paint, start, {0, 0, 100, 50}, 0.0);
    EXPECT_TRUE(start.animated);
    // At time 0 the head is at the top-left corner: all three 14-long pieces
    // lie at the end of the left edge.
    const std::vector<Line> lines = linesOf(start);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].color, 0x60FFD574u);
    EXPECT_FLOAT_EQ(lines[0].y0, 42);
    EXPECT_FLOAT_EQ(lines[2].y1, 0);
    for (const Line& l : lines) EXPECT_EQ(l.x0, 0);

    Canvas half;
    drawHighlightBorder(paint, half, {0, 0, 100, 50}, 1.2);
    const std::vector<Line> atCorner = linesOf(half);
    EXPECT_FLOAT_EQ(atCorner.back().x1, 100);  // the head at the bottom-right corner
    EXPECT_FLOAT_EQ(atCorner.back().y1, 50);
    Canvas negative;
    drawHighlightBorder(paint, negative, {0, 0, 100, 50}, -3);
    EXPECT_EQ(negative.commands, start.commands);
    Canvas none;
    drawHighlightBorder(paint, none, {5, 5, 5, 5}, 1);
    EXPECT_TRUE(none.commands.empty());
    EXPECT_FALSE(none.animated);
}

TEST(ClassicSkin, PicturesAreCachedAndFailuresRemembered) {
    qv::testing::TempDir dir;
    dir.write("live/ui/button.png", qv::testing::writePngRgba(2, 2, std::string(16, '\x30')));
    pcshell::LayeredAssets assets{{dir.path().string()}};
    render::CairoPlatform platform([](const std::string& n) { return qv::testing::installedFont(n); }, {});
    ClassicSkin skin(assets, platform);
    const Bitmap button = skin.image("button.png");
    EXPECT_EQ(button.width, 2);
    EXPECT_EQ(skin.image("button.png"), button);
    EXPECT_EQ(skin.image("pressed.png"), Bitmap{});
    dir.write("live/ui/pressed.png", qv::testing::writePngRgba(2, 2, std::string(16, '\x30')));
    EXPECT_EQ(skin.image("pressed.png"), Bitmap{});  // never retried
    EXPECT_EQ(skin.image("../secret.png"), Bitmap{});

    Canvas c;
    fillPanelGradient(skin, c, {0, 0, 200, 120}, "Envanter");
    EXPECT_EQ(skin.paint.textSize, 19);
    EXPECT_EQ(skin.paint.color, 0xFFEFE9D9u);
    EXPECT_TRUE(skin.paint.bold);
    EXPECT_EQ(skin.paint.fontFamily, "serif");
    EXPECT_EQ(skin.paint.shader, nullptr);
    EXPECT_EQ(c.commands[0], kDrawRect);
    const ui::Bitmap target = platform.createBitmap(200, 120);
    platform.render(target, c.commands);
    std::vector<std::uint32_t> px;
    platform.readPixels(target, px);
    EXPECT_EQ(px[100], 0xFFA68C50u);  // the outer rim
}

}  // namespace
}  // namespace qv::ui
