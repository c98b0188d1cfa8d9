#include "shell/pcshell/surface_host.h"
#include "shell/pcshell/shell_probe.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ui/toolkit/canvas.h"
#include "ui/toolkit/paint.h"
#include "ui/toolkit/surface.h"
#include "ui/toolkit/ui_scale.h"

namespace pcshell {
namespace {

using qv::ui::Surface;
using qv::ui::TouchEvent;

// A panel that fills itself, counts its draws and remembers every touch and
// hover it is given, in its own coordinates.
class Panel : public Surface {
public:
    Panel(std::string label, int px, int py, int w, int h) : label(std::move(label)) { showAt(*this, px, py, w, h); }
    void onDraw(qv::ui::Canvas& canvas) override {
        ++draws;
        if (throwOnDraw) throw std::runtime_error("çizim bozuk");
        if (extraRestore) canvas.restore();
        canvas.drawRect({0, 0, static_cast<float>(width), static_cast<float>(height)}, qv::ui::Paint());
        canvas.animated = animate;
    }
    bool onTouchEvent(const TouchEvent& event) override {
        events.push_back(event);
        if (onTouch) onTouch(event);
        return takes;
    }
    bool onHover(const TouchEvent& event) override {
        hovers.push_back(event.action);
        return true;
    }
    bool passesThrough(float px, float /*py*/) override { return px < passBelowX; }

    std::vector<std::int32_t> actions() const {
        std::vector<std::int32_t> out;
        for (const TouchEvent& e : events) out.push_back(e.action);
        return out;
    }

    std::string label;
    int draws = 0;
    bool throwOnDraw = false;
    bool extraRestore = false;
    bool animate = false;
    bool takes = true;
    float passBelowX = -1;  // points left of it pass through
    std::function<void(const TouchEvent&)> onTouch;
    std::vector<TouchEvent> events;
    std::vector<std::int32_t> hovers;
};

TouchEvent press(std::int32_t action, float x, float y, std::int32_t id = 0) {
    TouchEvent event;
    event.action = action;
    event.pointers.push_back({id, x, y, x, y});
    return event;
}

struct HostFixture {
    explicit HostFixture(std::int32_t index) : host(index, [this] { return list; }) {
        host.background = [this](const TouchEvent& event) { world.push_back(event); };
    }
    std::vector<std::int32_t> worldActions() const {
        std::vector<std::int32_t> out;
        for (const TouchEvent& e : world) out.push_back(e.action);
        return out;
    }
    std::vector<Surface*> list;
    std::vector<TouchEvent> world;
    SurfaceHost host;
};

TEST(SurfaceRecording, AnUnchangedSurfaceIsReusedAndAMoveOrFadeOnlyCountsAsChanged) {
    HostFixture f(0);
    Panel panel("a", 10, 20, 100, 50);
    f.list = {&panel};
    EXPECT_TRUE(f.host.layout());
    ASSERT_EQ(f.host.placements.size(), 1u);
    const SurfaceHost::Placement first = f.host.placements[0];
    EXPECT_EQ(first.serial, 1u);
    EXPECT_EQ(f.host.recordedThisLayout, 1);
    EXPECT_GT(f.host.recordedBytesThisLayout, 0u);

    EXPECT_FALSE(f.host.layout());
    EXPECT_EQ(panel.draws, 1);
    EXPECT_EQ(f.host.reusedThisLayout, 1);
    EXPECT_EQ(f.host.placements[0].drawList, first.drawList) << "shared, not copied";
    EXPECT_EQ(f.host.placements[0].serial, 1u);

    struct Step {
        const char* name;
        std::function<void()> change;
        bool records;
    };
    const Step steps[] = {
        {"one pixel to the right", [&] { panel.x += 1; }, false},
        {"half transparent", [&] { panel.opacity = 0.5f; }, false},
        {"concealed by the game UI", [&] {
             qv::ui::setConcealmentCounter(7);
             panel.concealStamp = 7;
         }, false},
        {"marked dirty", [&] { panel.dirty = true; }, true},
        {"asked for a second redraw", [&] { panel.needsRedraw = true; }, true},
        {"resized", [&] { panel.width = 101; }, true},
    };
    for (const Step& step : steps) {
        const int drawsBefore = panel.draws;
        step.change();
        EXPECT_TRUE(f.host.layout()) << step.name;
        EXPECT_EQ(panel.draws - drawsBefore, step.records ? 1 : 0) << step.name;
        EXPECT_FALSE(f.host.layout()) << step.name << ": settled";
    }
    EXPECT_EQ(f.host.placements[0].opacity, 0.0f) << "the current stamp makes it transparent";
    EXPECT_EQ(f.host.placements[0].x, 11);
    qv::ui::setConcealmentCounter(0);
}

TEST(SurfaceRecording, AnAnimatingSurfaceIsRecordedAgainOnlyAfterItsPeriod) {
    HostFixture f(0);
    Panel panel("anim", 0, 0, 10, 10);
    panel.animate = true;
    f.list = {&panel};
    f.host.layout();
    f.host.layout();
    EXPECT_EQ(panel.draws, 1) << "not on every frame";
    panel.lastDrawTime -= 0.05;
    EXPECT_TRUE(f.host.layout());
    EXPECT_EQ(panel.draws, 2);
    EXPECT_EQ(f.host.placements[0].serial, 2u);
}

TEST(SurfaceRecording, PlacementsRoundAndNeverGoBelowOnePixel) {
    qv::ui::ui_scale::publish(1.0f, 1.0f, 1000, 600);
    HostFixture f(0);
    Panel tiny("tiny", 0, 0, 0, 0);
    Panel scaled("scaled", 100, 100, 25, 11);
    scaled.scale = 1.5f;
    scaled.pivotX = 100;
    scaled.pivotY = 100;
    f.list = {&tiny, &scaled};
    f.host.layout();
    ASSERT_EQ(f.host.placements.size(), 2u);
    EXPECT_EQ(f.host.placements[0].width, 1);
    EXPECT_EQ(f.host.placements[0].height, 1);
    // 25 x 1.5 = 37.5 and 11 x 1.5 = 16.5 round away from zero.
    EXPECT_EQ(f.host.placements[1].width, 38);
    EXPECT_EQ(f.host.placements[1].height, 17);
    EXPECT_EQ(f.host.placements[1].scale, 1.5f);
    qv::ui::ui_scale::publish(1.0f, 1.0f, 0, 0);
}

TEST(SurfaceRecording, AFailedDrawKeepsTheLastLookAndTellsTheHandlerOnce) {
    qv::ui::ui_scale::publish(1.0f, 1.0f, 1000, 600);
    struct Case {
        const char* name;
        float scale;
        bool throws;
        bool extraRestore;
        const char* error;
    };
    const Case cases[] = {
        {"throwing draw", 1.0f, true, false, "çizim bozuk"},
        {"one restore too many, scaled", 2.0f, false, true, "Underflow in restore - more restores than saves"},
        {"one restore too many, unscaled", 1.0f, false, true, "Underflow in restore - more restores than saves"},
    };
    for (const Case& c : cases) {
        HostFixture f(0);
        Panel panel(c.name, 0, 0, 20, 20);
        panel.scale = c.scale;
        panel.throwOnDraw = c.throws;
        panel.extraRestore = c.extraRestore;
        std::vector<std::string> errors;
        f.host.surfaceError = [&](Surface& s, const std::exception& e) {
            EXPECT_EQ(&s, &panel);
            errors.push_back(e.what());
        };
        f.list = {&panel};
        f.host.layout();
        ASSERT_EQ(errors, std::vector<std::string>{c.error}) << c.name;
        ASSERT_NE(f.host.placements[0].drawList, nullptr) << c.name;
        EXPECT_TRUE(f.host.placements[0].drawList->empty()) << c.name;
        EXPECT_EQ(f.host.placements[0].serial, 0u) << c.name;
        EXPECT_EQ(Surface::current(), nullptr);

        f.host.layout();
        EXPECT_EQ(panel.draws, 1) << c.name << ": the empty list is reused";
        EXPECT_EQ(errors.size(), 1u);

        // A fixed surface marked dirty records for real.
        panel.throwOnDraw = panel.extraRestore = false;
        panel.dirty = true;
        f.host.layout();
        EXPECT_FALSE(f.host.placements[0].drawList->empty()) << c.name;
        EXPECT_EQ(f.host.placements[0].serial, 1u) << c.name;
    }
    qv::ui::ui_scale::publish(1.0f, 1.0f, 0, 0);
}

TEST(SurfaceRecording, TopLayerSurfacesComeLastAndEachSurfaceOnce) {
    HostFixture f(0);
    Panel toast("toast", 0, 0, 5, 5);
    toast.topLayer = true;
    Panel a("a", 0, 0, 5, 5);
    Panel hidden("hidden", 0, 0, 5, 5);
    hidden.visible = false;
    Panel b("b", 0, 0, 5, 5);
    f.list = {&toast, &a, &hidden, &b, &a, nullptr};
    EXPECT_TRUE(f.host.layout());
    std::vector<std::string> order;
    for (const auto& p : f.host.placements) order.push_back(static_cast<Panel*>(p.surface)->label);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "toast"}));

    f.list = {&b, &a, &toast};
    EXPECT_TRUE(f.host.layout()) << "a new order counts as a change";
    EXPECT_EQ(f.host.recordedThisLayout, 0);
    f.list = {&b, &toast};
    EXPECT_TRUE(f.host.layout()) << "a shorter list too";
}

TEST(SurfaceRouting, AGestureGoesToItsCaptureAndEndsThere) {
    HostFixture f(1);
    Panel panel("p", 100, 100, 50, 50);
    f.list = {&panel};
    f.host.layout();

    f.host.dispatch(press(TouchEvent::kMove, 120, 120));
    EXPECT_TRUE(panel.events.empty()) << "a move without a gesture reaches nobody";
    EXPECT_TRUE(f.world.empty());

    f.host.dispatch(press(TouchEvent::kDown, 110, 130));
    ASSERT_EQ(panel.events.size(), 1u);
    EXPECT_EQ(panel.events[0].pointers[0].x, 10);
    EXPECT_EQ(panel.events[0].pointers[0].y, 30);
    EXPECT_EQ(panel.events[0].pointers[0].rawX, 110);
    f.host.dispatch(press(TouchEvent::kMove, 500, 500));  // moves stay with the capture, wherever they go
    f.host.dispatch(press(TouchEvent::kUp, 500, 500));
    EXPECT_EQ(panel.actions(), (std::vector<std::int32_t>{0, 2, 1}));
    EXPECT_TRUE(f.world.empty());
    EXPECT_FALSE(f.host.gestureActive);

    // A second press before the first ended cancels the first gesture first.
    f.host.dispatch(press(TouchEvent::kDown, 120, 120));
    f.host.dispatch(press(TouchEvent::kDown, 5, 5));
    EXPECT_EQ(panel.actions(), (std::vector<std::int32_t>{0, 2, 1, 0, 3}));
    EXPECT_EQ(f.worldActions(), (std::vector<std::int32_t>{0}));
    f.host.dispatch(press(TouchEvent::kCancel, 0, 0));
    EXPECT_EQ(f.worldActions(), (std::vector<std::int32_t>{0, 3}));
}

TEST(SurfaceRouting, PointsThatPassThroughGoBelowAndLastToTheWorld) {
    HostFixture f(1);
    Panel below("below", 0, 0, 100, 100);
    Panel above("above", 0, 0, 100, 100);
    above.mayPassThrough = true;
    above.passBelowX = 50;  // its left half lets points through
    f.list = {&below, &above};
    f.host.layout();

    f.host.dispatch(press(TouchEvent::kDown, 20, 20));
    f.host.dispatch(press(TouchEvent::kUp, 20, 20));
    EXPECT_TRUE(above.events.empty());
    EXPECT_EQ(below.actions(), (std::vector<std::int32_t>{0, 1}));

    f.host.dispatch(press(TouchEvent::kDown, 70, 20));
    f.host.dispatch(press(TouchEvent::kUp, 70, 20));
    EXPECT_EQ(above.actions(), (std::vector<std::int32_t>{0, 1}));

    below.mayPassThrough = true;
    below.passBelowX = 50;
    f.host.dispatch(press(TouchEvent::kDown, 20, 20));
    f.host.dispatch(press(TouchEvent::kUp, 20, 20));
    EXPECT_EQ(f.worldActions(), (std::vector<std::int32_t>{0, 1}));
    EXPECT_FALSE(f.host.isBlocked(20, 20));
    EXPECT_TRUE(f.host.isBlocked(70, 20));
}

TEST(SurfaceRouting, AModalSurfaceTakesPressesOutsideItself) {
    for (const std::int32_t index : {0, 1}) {
        HostFixture f(index);
        Panel below("below", 0, 0, 400, 400);
        Panel modal("modal", 100, 100, 50, 50);
        modal.blocksKeysBelow = true;
        std::vector<Surface*> outside;
        f.host.outsidePress = [&](Surface* s) { outside.push_back(s); };
        f.list = {&below, &modal};
        f.host.layout();

        bool isOutside = false;
        const SurfaceHost::Placement* hit = f.host.hitTest(10, 10, isOutside);
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->surface, &modal);
        EXPECT_TRUE(isOutside);
        EXPECT_TRUE(f.host.isBlocked(10, 10));

        f.host.dispatch(press(TouchEvent::kDown, 10, 10));
        f.host.dispatch(press(TouchEvent::kUp, 10, 10));
        EXPECT_EQ(outside, std::vector<Surface*>{&modal}) << index;
        EXPECT_EQ(modal.actions(), (std::vector<std::int32_t>{0, 1})) << index;
        EXPECT_EQ(modal.events[0].pointers[0].x, -90);
        EXPECT_TRUE(below.events.empty()) << index;
        EXPECT_TRUE(f.world.empty()) << index;
    }
}

TEST(SurfaceRouting, ARefusedPressFallsBelowOnTheLoginSideOnly) {
    for (const std::int32_t index : {0, 1}) {
        HostFixture f(index);
        Panel below("below", 0, 0, 100, 100);
        Panel above("above", 0, 0, 100, 100);
        above.takes = false;
        f.list = {&below, &above};
        f.host.layout();
        f.host.dispatch(press(TouchEvent::kDown, 10, 10));
        f.host.dispatch(press(TouchEvent::kUp, 10, 10));
        EXPECT_EQ(above.actions(), std::vector<std::int32_t>{0}) << index;
        if (index == 0) {
            EXPECT_EQ(below.actions(), (std::vector<std::int32_t>{0, 1}));
        } else {
            EXPECT_TRUE(below.events.empty()) << "the hit surface keeps the gesture";
        }
        EXPECT_TRUE(f.world.empty()) << index;
    }
}

TEST(SurfaceRouting, FurtherPointersJoinTheCaptureAndLeaveOneByOne) {
    HostFixture f(1);
    Panel panel("p", 0, 0, 100, 100);
    f.list = {&panel};
    f.host.layout();
    f.host.dispatch(press(TouchEvent::kDown, 10, 10, 4));
    TouchEvent second = press(TouchEvent::kSecondDown, 10, 10, 4);
    second.pointers.push_back({9, 300, 300, 300, 300});
    second.actionIndex = 1;
    f.host.dispatch(second);
    TouchEvent up = second;
    up.action = TouchEvent::kSecondUp;
    f.host.dispatch(up);
    up.action = TouchEvent::kUp;
    up.pointers.resize(1);
    up.actionIndex = 0;
    f.host.dispatch(up);
    EXPECT_EQ(panel.actions(), (std::vector<std::int32_t>{0, 5, 6, 1}));
    EXPECT_EQ(panel.events[1].actionIndex, 1);
    EXPECT_EQ(panel.events[1].pointers.size(), 2u);
    EXPECT_TRUE(f.world.empty());

    // With nothing captured, a further pointer is the background's first: a press.
    f.host.clearTargets();
    EXPECT_FALSE(f.host.addPointer(press(TouchEvent::kSecondDown, 1, 1, 3), 3));
    EXPECT_EQ(f.worldActions(), std::vector<std::int32_t>{0});
}

TEST(SurfaceRouting, ASurfaceThatDiesDuringTheGestureIsNeverCalledAgain) {
    HostFixture f(1);
    Panel first("first", 0, 0, 100, 100);
    f.list = {&first};
    f.host.layout();
    f.host.dispatch(press(TouchEvent::kDown, 10, 10));
    first.onTouch = [&](const TouchEvent& e) {
        if (e.action == TouchEvent::kMove) f.list.clear();  // the handler closes the panel
    };
    f.host.dispatch(press(TouchEvent::kMove, 11, 11));
    f.host.dispatch(press(TouchEvent::kMove, 12, 12));
    f.host.dispatch(press(TouchEvent::kUp, 12, 12));
    EXPECT_EQ(first.actions(), (std::vector<std::int32_t>{0, 2}));
    ASSERT_TRUE(f.host.captures.empty());
}

TEST(SurfaceRouting, HoverMovesToTheSurfaceUnderThePointerAndExitsTheOldOne) {
    HostFixture f(1);
    Panel left("left", 0, 0, 100, 100);
    Panel right("right", 100, 0, 100, 100);
    left.tracksHover = true;
    left.trackRegions = true;
    f.list = {&left, &right};
    f.host.layout();

    EXPECT_TRUE(f.host.hover(10, 20, 1.0, true));
    EXPECT_TRUE(f.host.hover(11, 20, 2.0, true));
    EXPECT_EQ(left.hovers, (std::vector<std::int32_t>{7, 7})) << "no exit while it stays";
    EXPECT_TRUE(left.regions.pointerInside);
    EXPECT_EQ(left.regions.px, 11);

    EXPECT_TRUE(f.host.hover(150, 20, 3.0, true));
    EXPECT_EQ(left.hovers, (std::vector<std::int32_t>{7, 7, 10}));
    EXPECT_FALSE(left.regions.pointerInside);
    EXPECT_EQ(right.hovers, std::vector<std::int32_t>{7});

    EXPECT_FALSE(f.host.hover(150, 20, 4.0, false));
    EXPECT_EQ(right.hovers, (std::vector<std::int32_t>{7, 10}));
    EXPECT_EQ(f.host.hoverTarget, nullptr);
}

}  // namespace
}  // namespace pcshell
