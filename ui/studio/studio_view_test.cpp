#include "ui/studio/studio_view.h"

#include <gtest/gtest.h>

#include "testing/fixtures/image_writer.h"
#include "ui/studio/studio_fixture.h"
#include "ui/studio/studio_screen.h"
#include "ui/studio/studio_widget.h"
#include "ui/toolkit/cairo/list_reader.h"
#include "ui/toolkit/cairo/replay_paint.h"
#include "ui/toolkit/canvas.h"
#include "ui/toolkit/draw_list.h"
#include "ui/toolkit/hit_tracker.h"

namespace qv::ui {
namespace {

using namespace draw_list;

// The bitmap handles of the bitmap draws in a recording, in order.
std::vector<std::uint32_t> bitmapsDrawn(const std::vector<std::uint8_t>& list) {
    std::vector<std::uint32_t> out;
    render::ListReader in(list.data(), list.size());
    const auto skip = [&](int floats) {
        for (int i = 0; i < floats; ++i) in.f32();
    };
    while (!in.atEnd()) {
        switch (const std::uint8_t op = in.byte()) {
            case kSave:
            case kRestore: break;
            case kRestoreToCount: in.i32(); break;
            case kTranslate:
            case kScale: skip(2); break;
            case kScaleAbout: skip(4); break;
            case kClipRect: skip(4); break;
            case kDrawRect:
            case kDrawOval:
                skip(4);
                render::readPaint(in);
                break;
            case kDrawRoundRect:
                skip(6);
                render::readPaint(in);
                break;
            case kDrawText:
                in.string();
                skip(2);
                render::readPaint(in);
                break;
            case kDrawBitmapRect:
                out.push_back(in.u32());
                if (in.byte() != 0) skip(4);
                skip(4);
                if (in.byte() != 0) render::readPaint(in);
                break;
            default: ADD_FAILURE() << "unexpected command " << int(op); return out;
        }
    }
    return out;
}

class ViewTest : public ::testing::Test, public testing::StudioFiles {
public:
    ViewTest() {
        writeIndexes(R"("view": {"actions": {"": 0, "go": 7}, "bindings": [""],
            "legacyRects": {"legacy": [10, 20, 30, 40]}},
            "skills-tree-a": {"actions": {"": 0}, "bindings": [""]})",
                     testing::kHotbars);
        for (const char* name : {"n", "h", "p"}) {
            main.write(std::string("live/ui/") + name + ".png",
                       qv::testing::writePngRgba(4, 4, std::string(64, '\x50')));
        }
        writeScreen("view", R"([
            {"uid": "box", "rect": [50, 50, 100, 50]},
            {"uid": "x-a", "parent": "box", "rect": [0, 0, 10, 10], "hit": [-1, -1, 12, 12]},
            {"uid": "hidden", "visible": false, "rect": [0, 0, 10, 10]},
            {"uid": "x-under", "parent": "hidden", "rect": [0, 0, 10, 10]},
            {"uid": "outside", "rect": [0, 0, 10, 10]},
            {"uid": "legacy", "rect": [0, 0, 5, 5]},
            {"uid": "blank"},
            {"uid": "label", "textKey": "t", "rect": [0, 0, 10, 10]},
            {"uid": "button", "kind": "button", "action": "go", "textKey": "t", "rect": [0, 0, 40, 20],
             "sprite": {"texture": "live/ui/n.png"}, "states": {"hover": {"texture": "live/ui/h.png"},
             "pressed": {"texture": "live/ui/p.png"}}},
            {"uid": "caption", "kind": "text", "textKey": "t", "rect": [0, 20, 40, 10]}])",
                    R"({"t": "{n}/{n}"})");
        main.write("live/ui/texts/skills-tree-a.json", "{}");
        main.write("live/ui/layouts/skills-tree-a.json", R"({"schemaVersion": 1, "screen": "skills-tree-a",
            "viewport": [600, 600], "widgets": [{"uid": "points-page", "rect": [0, 0, 1, 1]}]})");
        studio = make();
    }
    std::unique_ptr<Studio> studio;
};

TEST_F(ViewTest, IdsResolveThroughThePrefixAndTextsTakeArguments) {
    StudioView view(*studio, "view", "box", "x-");
    EXPECT_EQ(view.resolveId("a"), "x-a");
    EXPECT_EQ(view.resolveId("x-a"), "x-a");
    EXPECT_EQ(view.resolveId("box"), "box");
    StudioView plain(*studio, "view");
    EXPECT_EQ(plain.resolveId("a"), "a");
    EXPECT_EQ(plain.text("label", {"n", "5", "n", "6"}), "5/5");
    EXPECT_EQ(plain.text("label", {"n"}), "{n}/{n}");
    EXPECT_EQ(testing::errorOf([&] { plain.text("nope"); }), "view: unknown widget nope");
}

TEST_F(ViewTest, PlacementMapsDesignRectanglesIntoThePanel) {
    StudioView view(*studio, "view", "box");
    EXPECT_EQ(view.bounds(), (RectF{50, 50, 150, 100}));
    view.place(10, 20, 200, 100);
    EXPECT_EQ(view.scaleX, 2);
    EXPECT_EQ(view.contentRect({50, 50, 60, 60}), (RectF{10, 20, 30, 40}));
    EXPECT_EQ(view.widgetRect("x-a"), (RectF{8, 18, 32, 42}));
    // Hidden, under a hidden parent, outside the anchor: no rectangle.
    EXPECT_EQ(view.widgetRect("hidden"), RectF{});
    EXPECT_EQ(view.widgetRect("x-under"), RectF{});
    EXPECT_EQ(view.widgetRect("outside"), RectF{});
    // An anchor with a legacy rectangle takes that rectangle as its bounds.
    EXPECT_EQ(StudioView(*studio, "view", "legacy").bounds(), (RectF{10, 20, 40, 60}));
    EXPECT_EQ(StudioView::pageRect(*studio->screen("skills-tree-a")), (RectF{100, 0, 466, 578}));
    EXPECT_EQ(StudioView::pageRect(*studio->screen("view")), (RectF{0, 0, 100, 50}));
    EXPECT_EQ(testing::errorOf([&] { StudioView(*studio, std::shared_ptr<Studio::Screen>()); }),
              "Missing authored preview screen");
}

TEST_F(ViewTest, ButtonsAreDrawnInTheirStatesWithHoverFromTheTracker) {
    const auto screen = studio->screen("view");
    const Studio::Widget& button = screen->widget("button");
    const std::uint32_t normal = static_cast<std::uint32_t>(studio->image("live/ui/n.png").handle);
    const std::uint32_t hover = static_cast<std::uint32_t>(studio->image("live/ui/h.png").handle);
    const std::uint32_t pressed = static_cast<std::uint32_t>(studio->image("live/ui/p.png").handle);
    HitTracker tracker;
    tracker.pointerInside = true;
    tracker.px = 5;
    tracker.py = 5;
    const auto draw = [&](const std::optional<std::string>& state) {
        Canvas c;
        c.tracker = &tracker;
        tracker.beginDraw(1, 100, 100);
        StudioView::drawStateSprite(*studio, c, *screen, button, {0, 0, 40, 20}, std::nullopt, state, 0xFFFFFFFF,
                                    nullptr, false, nullptr, false);
        tracker.commit();
        return bitmapsDrawn(c.commands);
    };
    EXPECT_EQ(draw(std::nullopt), std::vector<std::uint32_t>{normal});  // learns the hover
    EXPECT_EQ(draw(std::nullopt), std::vector<std::uint32_t>{hover});
    EXPECT_EQ(draw("normal"), std::vector<std::uint32_t>{hover});
    EXPECT_EQ(draw("pressed"), std::vector<std::uint32_t>{pressed});
    tracker.pointerInside = false;
    draw(std::nullopt);
    EXPECT_EQ(draw(std::nullopt), std::vector<std::uint32_t>{normal});

    // Fitting into an empty target, or a widget without an authored size, records nothing.
    Canvas c;
    StudioView::drawWidgetAt(*studio, c, *screen, button, {5, 5, 5, 30}, std::nullopt, std::nullopt, 0, nullptr, false,
                             nullptr);
    StudioView::drawWidgetAt(*studio, c, *screen, screen->widget("blank"), {0, 0, 10, 10}, std::nullopt, std::nullopt,
                             0, nullptr, false, nullptr);
    EXPECT_TRUE(c.commands.empty());
}

TEST_F(ViewTest, ViewDrawingKeepsTheCanvasBalancedAndCallsItsHooks) {
    StudioView view(*studio, "view");
    view.place(0, 0, 200, 100);
    Canvas c;
    c.density = 2;
    std::vector<std::string> offered;
    view.draw(c, [&](Canvas&, const Studio::Widget& w) {
        offered.push_back(w.uid);
        return w.uid != "button";
    });
    EXPECT_EQ(c.saveCount, 1);
    EXPECT_EQ(c.density, 2);
    EXPECT_EQ(offered.size(), 8u);  // every shown widget
    EXPECT_FALSE(bitmapsDrawn(c.commands).empty());
    EXPECT_THROW(view.draw(c, nullptr), std::bad_function_call);
    std::vector<std::string> states;
    view.drawStateWidget(
        c,
        [&](const Studio::Widget& w) {
            states.push_back(w.uid);
            return std::string("pressed");
        },
        nullptr, [](const Studio::Widget& w) { return w.uid == "button"; });
    EXPECT_EQ(states, std::vector<std::string>{"button"});
    EXPECT_THROW(view.drawById(c, "nope"), StudioError);
    EXPECT_EQ(c.saveCount, 1);
}

}  // namespace
}  // namespace qv::ui
