#include "ui/toolkit/surface.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ui/toolkit/canvas.h"
#include "ui/toolkit/touch_event.h"
#include "ui/toolkit/ui_scale.h"

namespace qv::ui {
namespace {

// A surface that draws the controls it is given and remembers which of them
// learned they were hovered.
class Panel : public Surface {
public:
    struct Control {
        std::uint64_t key;
        RectF rect;
    };
    void onDraw(Canvas& canvas) override {
        seenCurrent = Surface::current();
        hovered.clear();
        for (const Control& c : controls) {
            if (canvas.tracker != nullptr && canvas.tracker->intersectClip(c.key, c.rect)) hovered.push_back(c.key);
        }
    }
    std::vector<Control> controls;
    std::vector<std::uint64_t> hovered;
    Surface* seenCurrent = nullptr;
};

class ScreenScope {
public:
    ScreenScope(std::int32_t w, std::int32_t h, float shared = 1.0f) { ui_scale::publish(1.0f, shared, w, h); }
    ~ScreenScope() { ui_scale::publish(1.0f, 1.0f, 0, 0); }
};

TEST(SnapToAnchor, ScalesAboutTheCentreOrTheNearEdge) {
    struct Case {
        float pos, size, screen, anchor;
    };
    const Case cases[] = {
        {450, 100, 1000, 500},   // centre exactly in the middle
        {411, 100, 1000, 500},   // 39 px off: within 4 % of 1000
        {410, 100, 1000, 0},     // 40 px left of the centre is not within: the left edge
        {600, 100, 1000, 1000},  // right of the centre: the right edge
        {0, 0, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(snapToAnchor(c.pos, c.size, c.screen), c.anchor) << c.pos;
}

TEST(SurfacePlacement, AuthoredPlacementFitsTheBoxInDesignUnits) {
    ScreenScope screen(2048, 1152);
    Panel p;
    p.width = 200;
    p.height = 100;
    p.authoredPlacement = true;
    p.boxWidth = 100;
    p.boxHeight = 100;
    p.anchorX = 0.5f;
    p.anchorY = 1.0f;
    p.placePivotX = 0.5f;
    p.placePivotY = 1.0f;
    p.offsetX = 10;
    p.offsetY = -4;
    // One design unit is 2 px on a 2048 px screen: fit = min(2 * 100 / 100, 2 * 100 / 200) = 1.
    Surface::Placement pl = p.placement();
    EXPECT_FLOAT_EQ(pl.scale, 1.0f);
    EXPECT_FLOAT_EQ(pl.width, 200);
    EXPECT_FLOAT_EQ(pl.x, 1024 - 100 + 20);
    EXPECT_FLOAT_EQ(pl.y, 1152 - 100 - 8);

    p.fixedUnit = true;
    p.placeScale = 2;
    pl = p.placement();
    EXPECT_FLOAT_EQ(pl.scale, 1.0f);  // min(100 / 100, 100 / 200) x 2
    EXPECT_FLOAT_EQ(pl.x, 1024 - 100 + 10);
}

TEST(SurfacePlacement, ScaledPlacementKeepsItsAnchor) {
    ScreenScope screen(1000, 600);
    Panel p;
    p.x = 0;
    p.y = 500;
    p.width = 100;
    p.height = 100;
    p.scale = 2;
    // Left edge and bottom edge anchors: the surface grows away from them.
    Surface::Placement pl = p.placement();
    EXPECT_FLOAT_EQ(pl.x, 0);
    EXPECT_FLOAT_EQ(pl.y, (500 - 600) * 2 + 600);
    EXPECT_FLOAT_EQ(pl.width, 200);
    // An explicit pivot wins over the anchor.
    p.pivotX = 50;
    EXPECT_FLOAT_EQ(p.placement().x, (0 - 50) * 2 + 50);
    // The shared scale ignores the default pivot.
    p.useSharedScale = true;
    p.pivotX = -1;
    p.defaultPivotX = 300;
    ui_scale::publish(1.0f, 0.5f, 1000, 600);
    pl = p.placement();
    EXPECT_FLOAT_EQ(pl.scale, 0.5f);
    EXPECT_FLOAT_EQ(pl.x, 0);
    // With no screen size the rectangle stays unscaled.
    ui_scale::publish(1.0f, 0.5f, 0, 0);
    pl = p.placement();
    EXPECT_FLOAT_EQ(pl.scale, 1.0f);
    EXPECT_FLOAT_EQ(pl.y, 500);
}

TEST(SurfacePlacement, MoveToIgnoresHalfPixelsAndWalksScaledSteps) {
    ScreenScope screen(1000, 600);
    Panel p;
    p.x = 100;
    p.y = 100;
    p.width = 100;
    p.height = 100;
    p.scale = 2;
    p.pivotX = 0;
    p.pivotY = 0;
    p.dirty = false;
    p.moveTo(200.5f, 200.0f);
    EXPECT_EQ(p.x, 100);
    EXPECT_FALSE(p.dirty);
    // 0.6 px away in placed pixels is 0.3 units, which rounds to nothing but
    // still counts as a move.
    p.moveTo(200.6f, 200.0f);
    EXPECT_EQ(p.x, 100);
    EXPECT_TRUE(p.dirty);
    p.moveTo(260.0f, 100.0f);
    EXPECT_EQ(p.x, 130);
    EXPECT_EQ(p.y, 50);
    // A target that is not a number leaves the position alone.
    p.applyPosition(std::nanf(""), 0);
    EXPECT_EQ(p.x, 130);
}

TEST(SurfaceRegions, TheLaterDrawnRegionWinsAndSmallMovesAreNoChange) {
    Panel p;
    p.width = 200;
    p.height = 200;
    p.trackRegions = true;
    p.controls = {{1, {0, 0, 100, 100}}, {2, {50, 50, 150, 150}}};
    p.regions.pointerInside = true;
    p.regions.px = 75;
    p.regions.py = 75;
    Canvas canvas(200, 200);
    p.dirty = false;
    p.draw(canvas);
    // The first draw learns the hover; the second draws it.
    EXPECT_TRUE(p.dirty);
    EXPECT_EQ(p.regions.hoveredKey, 2u);
    EXPECT_TRUE(p.hovered.empty());
    p.dirty = false;
    p.draw(canvas);
    EXPECT_FALSE(p.dirty);
    EXPECT_EQ(p.hovered, std::vector<std::uint64_t>{2});
    EXPECT_EQ(p.seenCurrent, &p);
    EXPECT_EQ(Surface::current(), nullptr);
    EXPECT_EQ(canvas.tracker, nullptr);

    p.controls[1].rect.left += 0.005f;
    p.draw(canvas);
    EXPECT_FALSE(p.dirty);
    p.controls[1].rect.left += 0.02f;
    p.draw(canvas);
    EXPECT_TRUE(p.dirty);

    p.hide();
    EXPECT_EQ(p.regions.hoveredKey, 0u);
    EXPECT_FALSE(p.regions.pointerInside);
}

TEST(SurfaceRegions, ClipsTransformsAndRepeatsShapeTheRegions) {
    HitTracker t;
    t.beginDraw(1, 100, 100);
    EXPECT_FALSE(t.intersectClip(1, {120, 0, 140, 20}));
    EXPECT_TRUE(t.back.empty());
    t.intersectClip(2, {10, 10, 20, 20});
    t.intersectClip(2, {10, 10, 20, 20});
    EXPECT_EQ(t.back.size(), 1u);

    Canvas canvas(100, 100);
    canvas.tracker = &t;
    canvas.save();
    canvas.translate(50, 0);
    canvas.scale(2, 2);
    canvas.clipRect({0, 0, 10, 10});
    t.intersectClip(3, {5, 5, 40, 40});
    EXPECT_EQ(t.back.back().rect, (RectF{60, 10, 70, 20}));
    canvas.restore();
    EXPECT_EQ(t.clip, (RectF{0, 0, 100, 100}));
    EXPECT_EQ(t.matrix[2], 0);

    // A corner that does not map gives the empty rectangle.
    t.matrix = {1, 0, 0, 0, 1, 0, 1, 0, -20};
    EXPECT_EQ(t.mapRect({0, 0, 20, 20}), RectF{});
}

TEST(SurfaceDefaults, DelegatesAnswerHoverAndRightClick) {
    Panel p;
    TouchEvent e;
    EXPECT_FALSE(p.onHover(e));
    EXPECT_FALSE(p.onRightClick(1, 2, 0));
    p.hoverDelegate = [](const TouchEvent& ev) { return ev.action == TouchEvent::kHover; };
    p.rightClickDelegate = [](float x, float y, std::int32_t a) { return x == 1 && y == 2 && a == 7; };
    e.action = TouchEvent::kHover;
    EXPECT_TRUE(p.onHover(e));
    EXPECT_TRUE(p.onRightClick(1, 2, 7));
    EXPECT_FALSE(p.onTouchEvent(e));
    EXPECT_FALSE(p.onKey(27, false, false, false));
    EXPECT_FALSE(p.passesThrough(0, 0));
    EXPECT_FALSE(p.onWheel(0, 0, 1));
    EXPECT_TRUE(p.dirty);
    EXPECT_FALSE(p.visible);
    EXPECT_EQ(TouchEvent{}.findPointerIndex(0), -1);
}

}  // namespace
}  // namespace qv::ui
