// A panel recorded the way the shell's frame records it and replayed into
// platform bitmaps at scale 1 and 2.

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "testing/fixtures/image_writer.h"
#include "testing/support/seeds.h"
#include "ui/toolkit/cairo/font_face.h"
#include "ui/toolkit/cairo/test_support.h"
#include "ui/toolkit/paint.h"
#include "ui/toolkit/surface.h"

namespace qv::render {
namespace {

using namespace qv::ui::draw_list;
using testing::Pixels;
using ui::Canvas;
using ui::Paint;

constexpr std::uint32_t kTop = 0xFF2D5A88, kBottom = 0xFF102840, kIcon = 0xFFD04020, kText = 0xFFF0F0F0;

struct Label {
    const char* text;
    const char* family;
    float size;
    float x;
    float y;
    std::uint8_t align;
};
constexpr Label kLabels[] = {
    {"Lumora Tarnwick", "serif", 18, 100, 50, kAlignLeft},
    {"Envanter \u2648 12", "", 14, 100, 80, kAlignLeft},
    {"Altın: 1.250", "", 14, 280, 170, kAlignRight},
};

Paint labelPaint(const Label& l) {
    Paint p(kAntiAlias);
    p.color = kText;
    p.textSize = l.size;
    p.fontFamily = l.family;
    p.textAlign = l.align;
    return p;
}

class DemoPanel : public ui::Surface {
public:
    DemoPanel(ui::Bitmap icon, bool withText) : icon_(icon), withText_(withText) {
        width = 300;
        height = 200;
        visible = true;
    }
    void onDraw(Canvas& c) override {
        Paint frame(kAntiAlias);
        frame.setShader(ui::linearGradient(0, 10, 0, 190, kTop, kBottom, kClamp));
        c.drawRoundRect({10, 10, 290, 190}, 16, 16, frame);
        Paint shadowed;
        shadowed.shadowRadius = 4;
        shadowed.shadowDx = 6;
        shadowed.shadowDy = 6;
        shadowed.shadowColor = 0x80000000;
        c.drawBitmap(icon_, nullptr, {30, 30, 78, 78}, &shadowed);
        if (!withText_) return;
        for (const Label& l : kLabels) c.drawText(l.text, l.x, l.y, labelPaint(l));
    }

private:
    ui::Bitmap icon_;
    bool withText_;
};

// Records like the frame driver (a scale around the surface when the
// placement is scaled) and replays into a bitmap of the placed size.
Pixels render(CairoPlatform& p, ui::Surface& panel, int scale) {
    Canvas canvas(panel.width * scale, panel.height * scale);
    if (scale != 1) {
        canvas.save();
        canvas.scale(static_cast<float>(scale), static_cast<float>(scale));
    }
    panel.draw(canvas);
    if (scale != 1) canvas.restore();
    const std::string list(canvas.commands.begin(), canvas.commands.end());
    qv::testing::writeSeed("draw_list_replay", "panel on a bitmap x" + std::to_string(scale),
                           std::string(1, '\0') + list);
    qv::testing::writeSeed("draw_list_replay", "panel on the window x" + std::to_string(scale),
                           std::string(1, '\1') + list);
    const ui::Bitmap target = p.createBitmap(canvas.width, canvas.height);
    p.render(target, canvas.commands);
    return testing::readBack(p, target);
}

std::uint32_t lerpColor(std::uint32_t a, std::uint32_t b, double t) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const double v = ((a >> shift) & 0xFF) * (1 - t) + ((b >> shift) & 0xFF) * t;
        out |= static_cast<std::uint32_t>(std::lround(v)) << shift;
    }
    return out;
}

// Bounds of the pixels that differ between two pictures inside a band of rows.
std::array<int, 4> changedBounds(const Pixels& a, const Pixels& b, int top, int bottom) {
    std::array<int, 4> r{-1, -1, -1, -1};
    for (int y = std::max(0, top); y < std::min(a.height, bottom); ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (testing::colorDistance(a.at(x, y), b.at(x, y)) < 24) continue;
            if (r[0] < 0) {
                r = {x, y, x + 1, y + 1};
            } else {
                r = {std::min(r[0], x), std::min(r[1], y), std::max(r[2], x + 1), std::max(r[3], y + 1)};
            }
        }
    }
    return r;
}

class PanelDemo : public ::testing::TestWithParam<int> {};

TEST_P(PanelDemo, FrameIconShadowAndTextLandWhereTheyWereDrawn) {
    const int s = GetParam();
    auto p = testing::makePlatform();
    const ui::Bitmap icon = p->decode(qv::testing::writePngRgba(24, 24, testing::solidRgba(24, 24, kIcon)));
    ASSERT_EQ(icon.width, 24);
    DemoPanel panel(icon, true), bare(icon, false);
    const Pixels px = render(*p, panel, s);
    const Pixels plain = render(*p, bare, s);
    const auto at = [&](double x, double y) { return px.at(static_cast<int>(x * s), static_cast<int>(y * s)); };

    // The frame: its gradient at chosen rows, nothing outside it or in the
    // cut-off corner.
    for (double y : {20.0, 100.0, 180.0}) {
        const double centre = (std::floor(y * s) + 0.5) / s;
        EXPECT_LE(testing::colorDistance(at(250, y), lerpColor(kTop, kBottom, (centre - 10) / 180)), 2) << y;
    }
    EXPECT_EQ(at(5, 5), 0u);
    EXPECT_EQ(at(295, 100), 0u);
    EXPECT_EQ(at(12, 12), 0u);
    EXPECT_EQ(at(11, 100) >> 24, 0xFFu);

    // The icon, and its shadow beside it: the icon's colour at the shadow's
    // alpha over the frame.
    EXPECT_EQ(at(54, 54), kIcon);
    // (79, 60) lies 4.5 px inside the shadow's right edge (84), where the blur
    // (sigma 4 x 0.57735 + 0.5) leaves about 95 % of it: alpha 0.5 x 0.95.
    const std::uint32_t frameThere = lerpColor(kTop, kBottom, ((std::floor(60.0 * s) + 0.5) / s - 10) / 180);
    const std::uint32_t shadow = at(79, 60);
    const std::uint32_t expected = lerpColor(frameThere, kIcon, 0.475);
    EXPECT_LE(testing::colorDistance(shadow, expected), 10);
    EXPECT_GT((shadow >> 16) & 0xFF, ((frameThere >> 16) & 0xFF) + 40);

    // The texts: their ink lies between the ascent and the descent, from x
    // to x + advance (or ending at x when right-aligned).
    for (const Label& l : kLabels) {
        Paint paint = labelPaint(l);
        const float advance = p->measureText(l.text, paint);
        const ui::FontMetrics m = p->fontMetrics(paint);
        const auto ink = changedBounds(px, plain, static_cast<int>((l.y + m.ascent - 2) * s),
                                       static_cast<int>((l.y + m.descent + 2) * s));
        ASSERT_GE(ink[0], 0) << l.text;
        const double left = l.align == kAlignRight ? l.x - advance : l.x;
        EXPECT_GE(ink[0], (left - 1) * s) << l.text;
        EXPECT_LE(ink[2], (left + advance + 1) * s) << l.text;
        EXPECT_GE(ink[1], (l.y + m.ascent - 1) * s) << l.text;
        EXPECT_LE(ink[3], (l.y + m.descent + 1) * s) << l.text;
        if (l.align == kAlignRight) {
            EXPECT_GE(ink[2], (l.x - 3) * s) << "the right-aligned text ends at its x";
        }
        std::uint32_t brightest = 0;
        for (int y = ink[1]; y < ink[3]; ++y)
            for (int x = ink[0]; x < ink[2]; ++x) brightest = std::max(brightest, (px.at(x, y) >> 8) & 0xFF);
        EXPECT_GE(brightest, 0xD0u) << l.text;  // the text colour shows
    }

    // The symbol came from the symbols face and left ink where it sits.
    const ShapedText shaped = p->fonts().shape(toUtf16(kLabels[1].text), TextStyle::of(labelPaint(kLabels[1])));
    const GlyphPos& symbol = shaped.glyphs[9];
    EXPECT_EQ(symbol.face->key, "NotoSansSymbols-Regular-Subsetted.ttf");
    const double sx = kLabels[1].x + symbol.x;
    EXPECT_GE(changedBounds(px, plain, static_cast<int>(60 * s), static_cast<int>(85 * s))[2],
              static_cast<int>(sx * s));
    bool symbolInk = false;
    for (int y = static_cast<int>(68 * s); y < static_cast<int>(82 * s); ++y)
        for (int x = static_cast<int>(sx * s); x < static_cast<int>((sx + 12) * s); ++x)
            symbolInk = symbolInk || testing::colorDistance(px.at(x, y), plain.at(x, y)) > 100;
    EXPECT_TRUE(symbolInk);
}

INSTANTIATE_TEST_SUITE_P(Scales, PanelDemo, ::testing::Values(1, 2));

}  // namespace
}  // namespace qv::render
