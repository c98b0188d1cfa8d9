// The authored screens shipped under ortak/assets, read through the real
// layered asset source and drawn through the real drawing platform.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "assets/source/layered_assets.h"
#include "testing/fonts/fonts.h"
#include "testing/uiart/ui_art.h"
#include "ui/studio/studio.h"
#include "ui/studio/studio_screen.h"
#include "ui/studio/studio_view.h"
#include "ui/studio/studio_widget.h"
#include "ui/toolkit/cairo/cairo_platform.h"
#include "ui/toolkit/canvas.h"
#include "ui/toolkit/surface.h"

namespace qv::ui {
namespace {

using core::json::Type;
using core::json::Value;

class ShippedScreens : public ::testing::Test {
public:
    pcshell::LayeredAssets assets{{std::string(QV_SOURCE_DIR) + "/ortak/assets"}};
    render::CairoPlatform platform{[](const std::string& n) { return qv::testing::installedFont(n); },
                                   [](const std::string& p) { return qv::testing::installedGameFont(p); }};
    Studio studio{assets, assets, platform};

    std::vector<std::string> screenIds() const {
        std::vector<std::string> ids;
        for (const auto& [id, contract] : studio.index.getObject("screens").members) ids.push_back(id);
        return ids;
    }
    std::vector<std::uint32_t> render(const std::vector<std::uint8_t>& list, int w, int h) {
        const Bitmap target = platform.createBitmap(w, h);
        platform.render(target, list);
        std::vector<std::uint32_t> pixels;
        platform.readPixels(target, pixels);
        return pixels;
    }
};

TEST_F(ShippedScreens, EveryScreenLoadsAndDraws) {
    const std::vector<std::string> ids = screenIds();
    EXPECT_EQ(ids.size(), 7u);
    // Drawn over the 3D scene or inside a panel that draws its own frame: most stays clear.
    const std::set<std::string> overlays = {"lumora-login-account", "current-notice-takeover"};
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        StudioView view(studio, id);
        const auto& screen = *view.screen();
        const int w = static_cast<int>(screen.designWidth), h = static_cast<int>(screen.designHeight);
        view.place(0, 0, static_cast<float>(w), static_cast<float>(h));
        Canvas canvas(w, h);
        view.draw(canvas, [](Canvas&, const Studio::Widget&) { return false; });
        const std::vector<std::uint32_t> pixels = render(canvas.commands, w, h);
        std::size_t inked = 0;
        for (std::uint32_t p : pixels) inked += (p >> 24) != 0;
        EXPECT_GT(inked, overlays.count(id) != 0 ? 0 : pixels.size() / 4);
    }
}

TEST_F(ShippedScreens, ThePicturesAreTheOnesTheArtGeneratorDraws) {
    const auto art = qv::testing::uiArt();
    EXPECT_GE(art.size(), 10u);
    for (const auto& [path, bytes] : art) {
        SCOPED_TRACE(path);
        std::vector<std::uint32_t> shipped, drawn;
        const Bitmap a = platform.decode(assets.read(path));
        const Bitmap b = platform.decode(bytes);
        ASSERT_NE(a.handle, 0);
        EXPECT_EQ(a.width, b.width);
        EXPECT_EQ(a.height, b.height);
        platform.readPixels(a, shipped);
        platform.readPixels(b, drawn);
        EXPECT_EQ(shipped, drawn);
    }
}

TEST_F(ShippedScreens, TheSetCoversEveryElementKind) {
    std::map<std::string, bool> seen;
    const auto mark = [&](const char* kind, bool hit) { seen[kind] = seen[kind] || hit; };
    const Value& contracts = studio.index.getObject("screens");
    mark("alias", studio.index.optObject("textureAliases") != nullptr && studio.index.find("contractHash") != nullptr);
    for (const std::string& id : screenIds()) {
        const auto screen = studio.screen(id);
        const Value& contract = contracts.getObject(id);
        const Value layout = studio.readJson("live/ui/layouts/" + id + ".json");
        mark("caption layers", contract.optObject("sourceCaptionLayers") != nullptr);
        mark("legacy rects, defaults and texts", contract.optObject("legacyRects") &&
                                                     contract.optObject("legacyDefaults") &&
                                                     contract.optObject("legacyTexts"));
        const Value* platforms = layout.optObject("platforms");
        mark("pc override", platforms != nullptr && platforms->optObject("pc") != nullptr);
        mark("placement in pixels", screen->placement.pixels);
        for (const auto& w : screen->byZ) {
            const auto stateSprites = [&](const char* s) { return w->states.contains(s); };
            mark("hover sprite", stateSprites("hover") && w->json.optObject("states") &&
                                     w->json.optObject("states")->find("hover") != nullptr);
            mark("pressed sprite", stateSprites("pressed"));
            mark("disabled sprite", stateSprites("disabled"));
            mark("selected sprite", stateSprites("selected"));
            mark("state shapes", !w->stateShapes.empty() && w->json.optObject("stateShapes") != nullptr);
            mark("state colours", w->json.optObject("stateColors") != nullptr);
            mark("state text keys", w->json.optObject("stateTextKeys") != nullptr);
            mark("state text rects", !w->stateTextRects.empty());
            std::vector<const Studio::Sprite*> sprites{w->sprite.get()};
            for (const auto& [s, sprite] : w->states) sprites.push_back(sprite.get());
            for (const Studio::Sprite* s : sprites) {
                if (s == nullptr) continue;
                mark("stretch", !s->tile && !s->contain && !s->slice && !s->clamp);
                mark("tile", s->tile);
                mark("contain", s->contain);
                mark("clamp", s->clamp);
                mark("nine slices with edges", s->slice && s->edges);
                mark("flip", s->flipX || s->flipY);
                mark("uv region", s->uv != std::array<float, 4>{0, 0, 1, 1});
            }
            if (w->shape) {
                mark(("shape " + w->shape->type).c_str(), true);
                mark("fill", (w->shape->fill >> 24) != 0);
                mark("stroke", (w->shape->stroke >> 24) != 0 && w->shape->strokeWidth > 0);
                mark("gradient", !w->shape->gradient.empty());
            }
            if (!w->textKey.empty()) {
                mark(("overflow " + w->overflow).c_str(), true);
                mark(("align " + w->textAlign).c_str(), true);
                mark("shadow", w->shadow);
                mark("outline", w->outlineWidth > 0);
                mark("native alignment", w->nativeTextAlignment);
            }
            mark("parent chain", !w->parent.empty() && !screen->widget(w->parent).parent.empty());
            mark("anchor", w->anchor != std::array<float, 2>{0, 0});
            mark("pivot", w->pivot != std::array<float, 2>{0, 0});
            mark("stretch layout", w->stretch != std::array<float, 2>{0, 0});
            mark("hit rectangle", w->json.find("hit") != nullptr);
            mark("custom widget", w->uid.starts_with("custom.") && w->actionCode != 0);
            mark("contour", !w->contours.empty() && w->json.optObject("contours") != nullptr);
            mark("under-sprite mask", w->underSpriteMask != 0);
        }
    }
    for (const char* kind : {"alias",
                             "caption layers",
                             "legacy rects, defaults and texts",
                             "pc override",
                             "placement in pixels",
                             "hover sprite",
                             "pressed sprite",
                             "disabled sprite",
                             "selected sprite",
                             "state shapes",
                             "state colours",
                             "state text keys",
                             "state text rects",
                             "stretch",
                             "tile",
                             "contain",
                             "clamp",
                             "nine slices with edges",
                             "flip",
                             "uv region",
                             "shape rect",
                             "shape roundRect",
                             "shape ellipse",
                             "fill",
                             "stroke",
                             "gradient",
                             "overflow fit",
                             "overflow clip",
                             "overflow source-clip",
                             "overflow wrap",
                             "overflow source-multiline",
                             "align left",
                             "align center",
                             "align right",
                             "shadow",
                             "outline",
                             "native alignment",
                             "parent chain",
                             "anchor",
                             "pivot",
                             "stretch layout",
                             "hit rectangle",
                             "custom widget",
                             "contour",
                             "under-sprite mask"}) {
        EXPECT_TRUE(seen[kind]) << "no shipped widget shows: " << kind;
    }
}

// The launcher window as a surface that draws the whole screen through a view.
class LauncherPanel : public Surface {
public:
    explicit LauncherPanel(StudioView& view) : view_(view) { trackRegions = true; }
    void onDraw(Canvas& canvas) override { view_.drawStateWidget(canvas, nullptr, nullptr, filter); }
    StudioView::Filter filter;

private:
    StudioView& view_;
};

std::uint32_t mix(std::uint32_t a, std::uint32_t b, double t) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        out |= static_cast<std::uint32_t>(std::lround(((a >> shift) & 0xFF) * (1 - t) + ((b >> shift) & 0xFF) * t))
               << shift;
    }
    return out;
}

int distance(std::uint32_t a, std::uint32_t b) {
    int d = 0;
    for (int shift = 0; shift < 32; shift += 8)
        d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return d;
}

class LauncherDemo : public ShippedScreens, public ::testing::WithParamInterface<int> {};

TEST_P(LauncherDemo, HoverSpriteNineSliceTextAndStretchLandWhereTheLayoutPutsThem) {
    const int W = GetParam(), H = 450;
    StudioView view(studio, "lumora-launcher");
    view.place(0, 0, 800, 450);
    view.contentWidth = static_cast<float>(W);  // the window is wider than the design: stretch follows it
    LauncherPanel panel(view);
    panel.width = W;
    panel.height = H;
    const RectF start = view.widgetRectById("start");
    panel.regions.pointerInside = true;
    panel.regions.px = (start.left + start.right) / 2;
    panel.regions.py = (start.top + start.bottom) / 2;
    const auto drawFrame = [&](const StudioView::Filter& filter) {
        panel.filter = filter;
        Canvas canvas(W, H);
        panel.draw(canvas);
        return canvas.commands;
    };
    drawFrame(nullptr);  // learns the region under the pointer
    const std::vector<std::uint32_t> px = render(drawFrame(nullptr), W, H);
    const auto at = [&](int x, int y) {
        return px[static_cast<std::size_t>(y) * static_cast<std::size_t>(W) + static_cast<std::size_t>(x)];
    };
    EXPECT_TRUE(panel.authoredPlacement);

    // The start button, hovered: the hover sprite's fill at its centre.
    EXPECT_EQ(start.right, static_cast<float>(W) - 16 - 24);
    EXPECT_EQ(at(static_cast<int>(panel.regions.px), static_cast<int>(panel.regions.py)), 0xFF2E8B57u);
    // A nine-slice corner of the frame.
    EXPECT_EQ(at(20, 20), 0xFFE0B040u);
    EXPECT_EQ(at(W - 21, 429), 0xFFE0B040u);

    // The status text: its ink lies inside its text rectangle.
    const std::vector<std::uint32_t> without =
        render(drawFrame([](const Studio::Widget& w) { return w.uid != "status"; }), W, H);
    const RectF status = view.widgetRectById("status");
    int inkLeft = W, inkRight = -1, inkTop = H, inkBottom = -1;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const std::size_t i =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(W) + static_cast<std::size_t>(x);
            if (distance(px[i], without[i]) < 40) continue;
            inkLeft = std::min(inkLeft, x);
            inkRight = std::max(inkRight, x + 1);
            inkTop = std::min(inkTop, y);
            inkBottom = std::max(inkBottom, y + 1);
        }
    }
    ASSERT_GE(inkRight, 0);
    EXPECT_GE(inkLeft, status.left - 1);
    EXPECT_LE(inkRight, status.right + 1);
    EXPECT_GE(inkTop, status.top - 1);
    EXPECT_LE(inkBottom, status.bottom + 1);
    EXPECT_GT(inkRight - inkLeft, 100);

    // The progress bar stretches with the frame: its right edge is at the
    // frame's left + 24 + 720 + the growth of the window over the design width.
    const int right = 16 + 24 + 720 + (W - 800);
    const std::uint32_t fill = mix(0xFF305070, 0xFF102030, (347.5 - 338) / 18);
    EXPECT_LE(distance(at(right - 5, 347), fill), 3);
    EXPECT_GT(distance(at(right + 3, 347), fill), 20);
    EXPECT_EQ(view.widgetRectById("progress").right, static_cast<float>(right));
}

INSTANTIATE_TEST_SUITE_P(WindowWidths, LauncherDemo, ::testing::Values(800, 1200));

}  // namespace
}  // namespace qv::ui
