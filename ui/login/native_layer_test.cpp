#include "ui/login/native_layer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "ui/studio/live_canvas.h"
#include "ui/studio/studio_fixture.h"
#include "ui/toolkit/canvas.h"
#include "ui/toolkit/hit_tracker.h"
#include "ui/toolkit/touch_event.h"

namespace qv::ui {
namespace {

using testing::errorOf;
using testing::StudioFiles;

TouchEvent touch(std::int32_t action, float x, float y) {
    TouchEvent e;
    e.action = action;
    e.pointers.push_back({0, x, y, x, y});
    return e;
}

// A 1024 x 768 login screen: two overlapping buttons ("under" and "over"), a
// toggle with its mark, a text, a group with a custom decoration, and a row
// screen whose widgets go into the "slot" widget.
struct NativeLayerTest : ::testing::Test {
    void SetUp() override {
        files.writeIndexes(R"("layer": {"actions": {"": 0, "go": 7}, "bindings": ["", "b"]},
                              "row": {"actions": {"": 0}, "bindings": [""]})",
                           testing::kHotbars);
        writeLayer(R"({"uid": "tiny", "kind": "button", "rect": [900, 700, 0.3, 0.3]},)");
        files.writeScreen("row", R"([{"uid": "cell", "rect": [10, 0, 40, 50], "z": 2},
                                     {"uid": "icon", "rect": [0, 0, 10, 50], "z": 1}])");
        studio = files.make();
    }

    void writeLayer(const std::string& extra) {
        files.main.write("live/ui/texts/layer.json", R"({"title": "Giriş"})");
        files.main.write("live/ui/layouts/layer.json", R"({"schemaVersion": 1, "screen": "layer",
            "viewport": [1024, 768], "widgets": [)" + extra + R"(
            {"uid": "under", "kind": "button", "action": "go", "rect": [100, 100, 200, 100],
             "shape": {"fill": "#ff0000ff"}, "stateShapes": {"hover": {"fill": "#ff00ff00"},
             "disabled": {"fill": "#ff808080"}}},
            {"uid": "over", "kind": "button", "rect": [150, 150, 200, 100]},
            {"uid": "remember", "kind": "button", "rect": [100, 300, 40, 40]},
            {"uid": "remember-mark", "rect": [110, 310, 20, 20]},
            {"uid": "title", "kind": "text", "textKey": "title", "rect": [0, 0, 300, 40]},
            {"uid": "box", "kind": "group", "rect": [500, 500, 200, 200]},
            {"uid": "custom.deco", "parent": "box", "rect": [0, 0, 10, 10]},
            {"uid": "slot", "rect": [600, 100, 200, 100]}]})");
    }

    std::unique_ptr<LoginNativeLayer> layer(std::int32_t width = 1024, std::int32_t height = 768) {
        auto made = std::make_unique<LoginNativeLayer>(*studio, files.platform, "layer", 1024, 768, 2);
        made->authored = true;
        made->width = width;
        made->height = height;
        return made;
    }

    // A widget of the row screen placed in this row of the "slot" widget.
    std::shared_ptr<NativeControl> hosted(const std::string& id, const RectF& row) {
        auto control = std::make_shared<NativeControl>();
        control->id = id;
        control->host = std::make_shared<LiveCanvas>(*studio, "row");
        control->slotId = "slot";
        control->slotFrame = {0, 0, 200, 100};
        control->rowFrame = row;
        return control;
    }

    // The layer drawn once onto a fresh bitmap of its size, as 0xAARRGGBB words.
    std::vector<std::uint32_t> rendered(LoginNativeLayer& target) {
        Canvas canvas(target.width, target.height);
        canvas.measurer = &files.platform;
        target.draw(canvas);
        Bitmap bitmap = files.platform.createBitmap(target.width, target.height);
        files.platform.render(bitmap, canvas.commands);
        std::vector<std::uint32_t> pixels;
        files.platform.readPixels(bitmap, pixels);
        files.platform.release(bitmap);
        return pixels;
    }

    StudioFiles files;
    std::unique_ptr<Studio> studio;
};

TEST_F(NativeLayerTest, FitModeTwoCentresTheDesignAndRectanglesRoundToWholePixels) {
    auto l = layer(2048, 768);
    auto tiny = l->addControl("tiny");
    auto under = l->addControl("under");
    l->layoutScale();
    EXPECT_FLOAT_EQ(l->scaleX, 1.0f);
    EXPECT_FLOAT_EQ(l->offsetX, 512.0f) << "the narrower side decides; the rest is split";
    EXPECT_EQ(l->pixelRect(*under), RectF(612, 100, 812, 200));
    EXPECT_EQ(l->pixelRect(*tiny), RectF(1412, 700, 1413, 701)) << "never thinner than a pixel";

    l->width = 512;
    l->height = 768;
    l->layoutScale();
    EXPECT_FLOAT_EQ(l->scaleY, 0.5f);
    EXPECT_FLOAT_EQ(l->offsetY, 192.0f);
    EXPECT_EQ(l->pixelRect(*under), RectF(50, 242, 150, 292));

    EXPECT_EQ(roundPixel(2.5), 3);
    EXPECT_EQ(roundPixel(-2.5), -2);
    EXPECT_EQ(roundPixel(std::nan("")), 0);
    EXPECT_EQ(roundPixel(1e12), INT_MAX);
    EXPECT_EQ(roundPixel(-1e12), INT_MIN);
}

TEST_F(NativeLayerTest, ThePressGoesToTheTopmostControlAndClicksOnlyWhenReleasedOnIt) {
    auto l = layer();
    auto under = l->addControl("under");
    auto over = l->addControl("over");
    int underClicks = 0, overClicks = 0;
    under->onClick = [&] { ++underClicks; };
    over->onClick = [&] { ++overClicks; };

    // Where both lie, the later one (drawn on top) takes the press.
    EXPECT_TRUE(l->onTouchEvent(touch(TouchEvent::kDown, 175, 175)));
    EXPECT_TRUE(over->pressed);
    // Dragging out clears the pressed look, back in restores it.
    l->onTouchEvent(touch(TouchEvent::kMove, 400, 400));
    EXPECT_FALSE(over->pressed);
    l->onTouchEvent(touch(TouchEvent::kMove, 200, 200));
    EXPECT_TRUE(over->pressed);
    l->onTouchEvent(touch(TouchEvent::kUp, 200, 200));
    EXPECT_EQ(overClicks, 1);
    EXPECT_FALSE(l->pressedControl);

    // Released outside: no click.
    l->onTouchEvent(touch(TouchEvent::kDown, 175, 175));
    l->onTouchEvent(touch(TouchEvent::kUp, 500, 50));
    EXPECT_EQ(overClicks, 1);

    // A disabled control on top keeps the press from the one beneath.
    over->enabled = false;
    EXPECT_FALSE(l->onTouchEvent(touch(TouchEvent::kDown, 175, 175)));
    EXPECT_FALSE(l->onTouchEvent(touch(TouchEvent::kUp, 175, 175))) << "nothing pressed, nothing consumed";
    EXPECT_EQ(underClicks, 0);
    EXPECT_TRUE(l->onTouchEvent(touch(TouchEvent::kDown, 110, 110)));
    l->cancelTouch();
    EXPECT_FALSE(under->pressed);
    EXPECT_FALSE(l->onTouchEvent(touch(TouchEvent::kUp, 110, 110)));
    EXPECT_EQ(underClicks, 0) << "a cancel drops the press without a click";
}

TEST_F(NativeLayerTest, AToggleFlipsBeforeItsCallbackRuns) {
    auto l = layer();
    auto remember = l->addControl("remember");
    remember->kind = NativeControl::kToggle;
    std::vector<bool> seen;
    remember->onClick = [&] { seen.push_back(remember->toggled); };
    for (int i = 0; i < 2; ++i) {
        l->onTouchEvent(touch(TouchEvent::kDown, 120, 320));
        l->onTouchEvent(touch(TouchEvent::kUp, 120, 320));
    }
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(NativeLayerTest, ADisabledButtonOffersItsRegionButNeverLooksHovered) {
    auto l = layer();
    auto under = l->addControl("under");
    under->enabled = false;
    l->trackRegions = true;
    l->regions.pointerInside = true;
    l->regions.px = 110;
    l->regions.py = 110;
    // The pointer rests on the button; hover shows from the frame after the
    // one that recorded the region.
    const auto frameColourAtPointer = [&] {
        std::vector<std::uint32_t> pixels;
        for (int frame = 0; frame < 2; ++frame) pixels = rendered(*l);
        return pixels[110 * 1024 + 110] & 0xFFFFFF;
    };
    EXPECT_EQ(frameColourAtPointer(), 0x808080u) << "disabled, not hovered";
    bool recorded = false;
    for (const HitTracker::Region& region : l->regions.front) recorded = recorded || region.rect == RectF(100, 100, 300, 200);
    EXPECT_TRUE(recorded) << "the disabled button still offers its region";
    under->enabled = true;
    EXPECT_EQ(frameColourAtPointer(), 0x00FF00u) << "enabled, the same place looks hovered";
}

TEST_F(NativeLayerTest, TheDrawListFollowsTheScreenOrderWithDecorationsAndHostedRows) {
    auto l = layer();
    auto title = l->addControl("title");
    EXPECT_EQ(title->text, "Giriş");
    EXPECT_EQ(title->kind, NativeControl::kText);
    auto over = l->addControl("over");
    auto under = l->addControl("under");
    auto cell = hosted("cell", {0, 50, 200, 100});
    auto icon = hosted("icon", {0, 50, 200, 100});
    l->appendControl(cell);
    l->appendControl(icon);
    auto loose = std::make_shared<NativeControl>();
    loose->id = "nowhere";
    loose->fallbackRect = {1, 2, 3, 4};
    l->appendControl(loose);
    l->rebuildDrawList();

    std::vector<std::string> order;
    for (const auto& entry : l->drawList) order.push_back((entry.control ? "" : "*") + entry.widgetId);
    EXPECT_EQ(order, (std::vector<std::string>{"under", "over", "title", "*box", "*custom.deco", "icon", "cell",
                                               "nowhere"}));
    // Row 2 of the slot, the cell widget at 10..50 of a 100 x 50 row screen.
    l->layoutScale();
    const RectF r = l->controlRect(*cell);
    EXPECT_FLOAT_EQ(r.left, 620);
    EXPECT_FLOAT_EQ(r.top, 150);
    EXPECT_FLOAT_EQ(r.right, 700);
    EXPECT_FLOAT_EQ(r.bottom, 200);
    EXPECT_EQ(l->controlRect(*loose), RectF(1, 2, 3, 4)) << "absent widgets fall back";

    const std::int32_t built = l->builtCount;
    l->rebuildDrawList();
    EXPECT_EQ(l->builtCount, built);
}

TEST_F(NativeLayerTest, AfterAReloadThatDropsAWidgetTheControlFallsBackOrTheHostFails) {
    auto l = layer();
    auto title = l->addControl("title");
    title->color = static_cast<std::int32_t>(0xFFFFFFFF);
    auto cell = hosted("gone", {0, 0, 200, 50});
    EXPECT_EQ(errorOf([&] { l->controlRect(*cell); }), "row: unknown widget gone");

    // The reloaded screen lacks "title": the control keeps its design place and text.
    files.main.write("live/ui/layouts/layer.json", R"({"schemaVersion": 1, "screen": "layer",
        "viewport": [1024, 768], "widgets": [{"uid": "other", "rect": [0, 0, 10, 10]}]})");
    studio = files.make();
    auto reloaded = std::make_unique<LoginNativeLayer>(*studio, files.platform, "layer", 1024, 768, 2);
    reloaded->authored = true;
    reloaded->width = 1024;
    reloaded->height = 768;
    reloaded->appendControl(title);
    const std::vector<std::uint32_t> pixels = rendered(*reloaded);
    int ink = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 300; ++x) ink += (pixels[static_cast<std::size_t>(y) * 1024 + x] >> 24) > 0 ? 1 : 0;
    }
    EXPECT_GT(ink, 20) << "the fallback text is drawn where the widget was";
}

}  // namespace
}  // namespace qv::ui
