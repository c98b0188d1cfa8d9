#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstring>

#include "ui/toolkit/cairo/font_face.h"
#include "ui/toolkit/cairo/glyph_atlas.h"
#include "ui/toolkit/cairo/gpu_draw_list_pass.h"
#include "ui/toolkit/cairo/pixels.h"
#include "ui/toolkit/cairo/test_support.h"
#include "ui/toolkit/hit_tracker.h"
#include "ui/toolkit/paint.h"

namespace qv::render {
namespace {

using namespace qv::ui::draw_list;
using testing::Pixels;
using testing::readBack;
using ui::Canvas;
using ui::Paint;

Paint textPaint(float size, std::uint8_t align = kAlignLeft, const char* family = "") {
    Paint p(kAntiAlias);
    p.textSize = size;
    p.textAlign = align;
    p.fontFamily = family;
    return p;
}

// The window pass: the same list replayed onto a plain Cairo surface with
// the target flag set, read back like a platform bitmap.
Pixels throughWindowPass(CairoPlatform& p, int w, int h, const std::vector<std::uint8_t>& list) {
    cairo_surface_t* window = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(window);
    GpuDrawListPass pass;
    pass.run(p.replayer(), cr, &list);
    cairo_destroy(cr);
    cairo_surface_flush(window);
    Pixels out;
    out.width = w;
    out.height = h;
    const auto* data = cairo_image_surface_get_data(window);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * cairo_image_surface_get_stride(window));
        for (int x = 0; x < w; ++x) out.words.push_back(unpremultiply(row[x]));
    }
    cairo_surface_destroy(window);
    return out;
}

// Largest channel difference over all pixels (premultiplied, so that nearly
// transparent pixels count for what they show), and how many differ by more than 2.
std::pair<int, int> difference(const Pixels& a, const Pixels& b) {
    int worst = 0, count = 0;
    for (std::size_t i = 0; i < a.words.size(); ++i) {
        const int d = testing::colorDistance(premultiply(a.words[i]), premultiply(b.words[i]));
        worst = std::max(worst, d);
        if (d > 2) ++count;
    }
    return {worst, count};
}

TEST(ReplayText, AlignmentPlacesTheAdvanceAtX) {
    auto p = testing::makePlatform();
    const std::string word = "Halo";
    const float width = p->measureText(word, textPaint(24));
    const Pixels px = readBack(*p, testing::drawn(*p, 300, 120, [&](Canvas& c) {
        c.drawText(word, 20, 30, textPaint(24));
        c.drawText(word, 150, 70, textPaint(24, kAlignCenter));
        c.drawText(word, 280, 110, textPaint(24, kAlignRight));
    }));
    const auto inkOfBand = [&](int top, int bottom) {
        Pixels band = px;
        for (int y = 0; y < band.height; ++y)
            for (int x = 0; x < band.width; ++x)
                if (y < top || y >= bottom) band.words[static_cast<std::size_t>(y * band.width + x)] = 0;
        return band.inkBounds(40);
    };
    const auto left = inkOfBand(0, 40), centre = inkOfBand(40, 80), right = inkOfBand(80, 120);
    EXPECT_GE(left[0], 20);
    EXPECT_LE(left[0], 24);
    EXPECT_LE(right[2], 281);  // the right-aligned text ends at its x
    EXPECT_GE(right[2], 276);
    EXPECT_NEAR((centre[0] + centre[2]) / 2.0, 150, 3);
    EXPECT_NEAR(right[2] - right[0], left[2] - left[0], 1);
    EXPECT_LE(width, 80.0f);
    // The ink sits between the ascent and the descent around the baseline.
    const ui::FontMetrics m = p->fontMetrics(textPaint(24));
    EXPECT_GE(left[1], 30 + m.ascent - 1);
    EXPECT_LE(left[3], 30 + m.descent + 1);
}

TEST(ReplayText, SizeZeroDrawsNothingNotEvenItsShadow) {
    auto p = testing::makePlatform();
    Paint zero = textPaint(0);
    zero.shadowRadius = 3;
    zero.shadowColor = 0xFF000000;
    Paint invisible = textPaint(20);
    invisible.color = 0x00000000;
    invisible.shadowRadius = 2;
    invisible.shadowDy = 30;
    invisible.shadowColor = 0xFF0000FF;
    const Pixels px = readBack(*p, testing::drawn(*p, 100, 80, [&](Canvas& c) {
        c.drawText("zero", 10, 20, zero);
        c.drawText("ghost", 10, 30, invisible);
    }));
    const auto ink = px.inkBounds();
    EXPECT_GE(ink[1], 30);  // only the shadow, 30 px below the invisible text
    EXPECT_LE(ink[3], 80);
    for (std::uint32_t word : px.words) {
        if (word != 0) {
            EXPECT_EQ(word & 0x00FFFFFF, 0x0000FFu);  // shadow blue only
        }
    }
}

TEST(ReplayText, ComposedRunsDrawWhatGlyphByGlyphDrawingDraws) {
    auto p = testing::makePlatform();
    Paint plain = textPaint(19);
    plain.color = 0xFF203040;
    // The same colour as a two-stop gradient: not a plain fill, so each glyph
    // is drawn as its own path.
    Paint perGlyph = plain;
    perGlyph.setShader(ui::linearGradient(0, 0, 10, 0, 0xFF203040, 0xFF203040, kClamp));
    for (bool fakeBold : {false, true}) {
        plain.fakeBoldText = perGlyph.fakeBoldText = fakeBold;
        const auto scene = [](const Paint& paint) {
            return [paint](Canvas& c) {
                c.drawText("Kayıt ölçüsü 12,5", 7.3f, 30.6f, paint);
                c.scale(1.5f, 1.5f);
                c.drawText("Wave ☆", 10, 50, paint);
            };
        };
        const Pixels a = readBack(*p, testing::drawn(*p, 260, 100, scene(plain)));
        const Pixels b = readBack(*p, testing::drawn(*p, 260, 100, scene(perGlyph)));
        const auto [worst, count] = difference(a, b);
        EXPECT_LE(worst, 6) << "fake bold " << fakeBold;
        EXPECT_LE(count, 3) << "fake bold " << fakeBold;
        EXPECT_GT(a.inkBounds()[2], 100);
        // Drawn again from the cache: the same pixels.
        EXPECT_EQ(readBack(*p, testing::drawn(*p, 260, 100, scene(plain))).words, a.words);
    }
}

TEST(ReplayText, TheWindowPassDrawsFromTheAtlasWhatTheBitmapRoadDraws) {
    auto p = testing::makePlatform();
    Canvas c(200, 60);
    Paint shadowed = textPaint(22);
    shadowed.shadowRadius = 2;
    shadowed.shadowDx = 2;
    shadowed.shadowDy = 2;
    shadowed.shadowColor = 0x80000000;
    c.drawText("Atlas yolu", 10, 35, shadowed);
    const Pixels window = throughWindowPass(*p, 200, 60, c.commands);
    const ui::Bitmap target = p->createBitmap(200, 60);
    p->render(target, c.commands);
    const auto [worst, count] = difference(window, readBack(*p, target));
    EXPECT_LE(worst, 8);
    EXPECT_LE(count, 8);
    EXPECT_GT(p->replayer().stats().atlasGlyphs, 0u);
    EXPECT_GT(p->replayer().glyphAtlas().rasterizations(), 0u);
}

TEST(ReplayText, HugeGlyphsAreDrawnAsPathsAndNeverRetriedForTheAtlas) {
    auto p = testing::makePlatform();
    Canvas c(400, 400);
    c.drawText("W", 10, 330, textPaint(380));
    throughWindowPass(*p, 400, 400, c.commands);
    const Pixels once = throughWindowPass(*p, 400, 400, c.commands);
    GlyphAtlas& atlas = p->replayer().glyphAtlas();
    EXPECT_EQ(atlas.rasterizations(), 0u);
    EXPECT_EQ(atlas.pageCount(), 0u);
    EXPECT_EQ(atlas.entryCount(), 1u);  // remembered as not cacheable
    EXPECT_GT(once.inkBounds()[2] - once.inkBounds()[0], 200);
}

TEST(GlyphAtlasPages, AFullAtlasStartsOverOnlyBetweenRuns) {
    GlyphAtlas atlas;
    const std::vector<std::uint8_t> page(1022 * 1022, 0x7F);
    for (int i = 0; i < GlyphAtlas::kMaxPages; ++i) {
        const auto cell = atlas.place(page.data(), 1022, 1022, 1022);
        ASSERT_TRUE(cell.has_value());
        EXPECT_EQ(cell->page, i);
    }
    const std::vector<std::uint8_t> small(10 * 10, 0xFF);
    EXPECT_FALSE(atlas.place(small.data(), 10, 10, 10).has_value());
    EXPECT_EQ(atlas.pageCount(), 16u);  // the run in progress keeps its pages
    atlas.beginRun();
    EXPECT_EQ(atlas.pageCount(), 0u);
    const auto fresh = atlas.place(small.data(), 10, 10, 10);
    ASSERT_TRUE(fresh.has_value());
    EXPECT_EQ(fresh->page, 0);
    EXPECT_EQ(fresh->x0, 0);
    EXPECT_EQ(atlas.page(0).alpha[5 * GlyphAtlas::kPageSize + 5], 0xFF);
    // Shelves: a one-pixel gap after each cell, a new shelf when the row is full.
    const auto next = atlas.place(small.data(), 10, 10, 10);
    EXPECT_EQ(next->x0, 11);
    const std::vector<std::uint8_t> wide(1010 * 5, 1);
    const auto shelf = atlas.place(wide.data(), 1010, 5, 1010);
    EXPECT_EQ(shelf->y0, 11);
    EXPECT_FALSE(atlas.place(wide.data(), 1024, 5, 1010).has_value());
}

TEST(ReplayText, FallbackGlyphsFollowThePaintsOwnFakeBold) {
    auto p = testing::makePlatform();
    // "Courier New" bold resolves to a 400 face: synthetic bold. The symbol
    // comes from another face, which emboldens only when the paint asks.
    const auto inkOf = [&](bool fakeBoldText, int from, int to) {
        Paint paint = textPaint(40, kAlignLeft, "Courier New");
        paint.bold = true;
        paint.fakeBoldText = fakeBoldText;
        const Pixels px =
            readBack(*p, testing::drawn(*p, 200, 60, [&](Canvas& c) { c.drawText("a  \u2B50", 10, 45, paint); }));
        long sum = 0;
        for (int y = 0; y < px.height; ++y)
            for (int x = from; x < to; ++x) sum += px.alphaAt(x, y);
        return sum;
    };
    Paint probe = textPaint(40, kAlignLeft, "Courier New");
    probe.bold = true;
    const int split = 10 + static_cast<int>(p->measureText("a ", probe));
    EXPECT_EQ(inkOf(false, 0, split), inkOf(true, 0, split));                // the resolved face is bold either way
    EXPECT_GT(inkOf(true, split, 200), inkOf(false, split, 200) * 21 / 20);  // the fallback only when asked
}

TEST(CanvasText, DensityScalesTheSizeAndKeepsTheCentre) {
    auto p = testing::makePlatform();
    Canvas c;
    c.density = 2;
    c.measurer = p.get();
    Paint paint = textPaint(12);
    c.drawText("x", 0, 50, paint);
    const std::vector<std::uint8_t>& b = c.commands;
    const auto f32 = [&](std::size_t at) {
        std::uint32_t u = b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
        float f;
        std::memcpy(&f, &u, 4);
        return f;
    };
    const std::size_t paintAt = 1 + 4 + 1 + 8;
    EXPECT_EQ(f32(paintAt + 17), 24.0f);
    const ui::FontMetrics m12 = p->fontMetrics(paint);
    paint.textSize = 24;
    const ui::FontMetrics m24 = p->fontMetrics(paint);
    const float baseline = f32(1 + 4 + 1 + 4);
    EXPECT_FLOAT_EQ(baseline + (m24.ascent + m24.descent) / 2, 50 + (m12.ascent + m12.descent) / 2);
}

}  // namespace
}  // namespace qv::render
