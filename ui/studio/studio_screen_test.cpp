#include "ui/studio/studio_screen.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "core/json/reader.h"
#include "testing/support/seeds.h"
#include "ui/studio/studio_test_support.h"
#include "ui/toolkit/canvas.h"
#include "ui/toolkit/surface.h"

namespace qv::ui {
namespace {

using core::json::parseText;
using testing::screenOf;

using testing::errorOf;

TEST(StudioScreen, ConstructionChecksLayoutContractAndWidgets) {
    const auto build = [](const std::string& layout, const std::string& contract, const std::string& texts = "{}") {
        Studio::Screen("s", parseText(layout), parseText(texts), parseText(contract), "pc");
    };
    const std::string ok = R"({"actions": {"": 0, "b": 1}, "bindings": [""]})";
    struct Case {
        const char* name;
        std::string layout;
        std::string contract;
        const char* error;
    };
    const Case cases[] = {
        {"schema 2", R"({"schemaVersion": 2, "screen": "s", "widgets": []})", ok, "UI Studio: invalid screen s"},
        {"another screen", R"({"schemaVersion": 1, "screen": "t", "widgets": []})", ok, "UI Studio: invalid screen s"},
        {"no widgets", R"({"schemaVersion": 1, "screen": "s"})", ok, "UI Studio: widgets"},
        {"override widgets not an array", R"({"schemaVersion": 1, "screen": "s", "widgets": [],
            "platforms": {"pc": {"widgets": {}}}})",
         ok, "UI Studio: widgets"},
        {"no bindings", R"({"schemaVersion": 1, "screen": "s", "widgets": []})", R"({"actions": {}})",
         "UI Studio: contract s"},
        {"duplicate uid", R"({"schemaVersion": 1, "screen": "s", "widgets": [{"uid": "a"}, {"uid": "a"}]})", ok,
         "UI Studio: duplicate a"},
        {"missing text", R"({"schemaVersion": 1, "screen": "s", "widgets": [{"uid": "a", "textKey": "t"}]})", ok,
         "UI Studio: missing text t"},
        {"unknown parent", R"({"schemaVersion": 1, "screen": "s", "widgets": [{"uid": "a", "parent": "x"}]})", ok,
         "s: unknown widget x"},
        {"parent cycle", R"({"schemaVersion": 1, "screen": "s", "widgets": [{"uid": "a", "parent": "b"},
            {"uid": "b", "parent": "a"}]})",
         ok, "s: parent cycle"},
        {"caption owners not an object", R"({"schemaVersion": 1, "screen": "s", "widgets": []})",
         R"({"actions": {"": 0}, "bindings": [""], "sourceCaptionLayers": []})", "UI Studio: caption-owner object"},
        {"too many caption owners", R"({"schemaVersion": 1, "screen": "s", "widgets": []})",
         R"({"actions": {"": 0}, "bindings": [""], "sourceCaptionLayers": {"a": {}}})",
         "UI Studio: caption-owner count"},
        {"caption layer 8", R"({"schemaVersion": 1, "screen": "s", "widgets": [{"uid": "c", "kind": "text"},
            {"uid": "b", "kind": "button"}]})",
         R"({"actions": {"": 0}, "bindings": [""], "sourceCaptionLayers": {"c": {"button": "b", "layer": 8}}})",
         "UI Studio: caption-owner field types"},
        {"caption on a non-button", R"({"schemaVersion": 1, "screen": "s", "widgets": [{"uid": "c", "kind": "text"},
            {"uid": "b", "kind": "text"}]})",
         R"({"actions": {"": 0}, "bindings": [""], "sourceCaptionLayers": {"c": {"button": "b", "layer": 1}}})",
         "UI Studio: invalid caption state owner c"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(errorOf([&] { build(c.layout, c.contract); }), c.error) << c.name;
        qv::testing::writeSeed("studio_screen", c.name, c.layout);
    }

    // The "pc" override replaces the viewport, the placement and the widgets.
    const Studio::Screen s("s", parseText(R"({"schemaVersion": "1", "screen": "s", "viewport": [10, 10],
        "placement": {"anchor": [1, 1]}, "widgets": [{"uid": "base"}],
        "platforms": {"pc": {"viewport": [640, 360], "placement": {"units": "pixels", "scale": 2,
            "widthPolicy": "screen"}, "widgets": [{"uid": "pc"}]}}})"),
                           parseText("{}"), parseText(ok), "pc");
    EXPECT_EQ(s.designWidth, 640);
    EXPECT_TRUE(s.placement.pixels);
    EXPECT_EQ(s.placement.scale, 2);
    EXPECT_TRUE(s.placement.widthScreen);
    EXPECT_EQ(s.placement.anchor[0], 0);
    EXPECT_NE(s.find("pc"), nullptr);
    EXPECT_EQ(s.find("base"), nullptr);
}

TEST(StudioScreen, ShippedLayoutsSeedTheFuzzer) {
    for (const char* id : {"lumora-launcher", "lumora-messagebox-v25", "combat-hotbar-ka"}) {
        std::ifstream in(std::string(QV_SOURCE_DIR) + "/ortak/assets/live/ui/layouts/" + id + ".json");
        std::stringstream layout;
        layout << in.rdbuf();
        EXPECT_FALSE(layout.str().empty()) << id;
        qv::testing::writeSeed("studio_screen", id, layout.str());
    }
}

TEST(StudioScreen, RectanglesFollowAnchorsPivotsAndStretch) {
    const auto s = screenOf(R"([
        {"uid": "c", "rect": [10, 20, 100, 40], "anchor": [0.5, 0.5], "pivot": [0.5, 0.5], "hit": [-10, -10, 120, 60]},
        {"uid": "wide", "rect": [10, 20, 100, 40], "anchor": [0.5, 0.5], "pivot": [0.5, 0.5], "stretch": [1, 0]},
        {"uid": "shrink", "rect": [0, 0, 100, 40], "stretch": [-1, 0], "pivot": [1, 0]},
        {"uid": "child", "parent": "wide", "rect": [5, 5, 10, 10], "anchor": [1, 0], "stretch": [1, 0]}])",
                            1024, 576);
    EXPECT_EQ(s->rectOf("c", 1024, 576), (RectF{472, 288, 572, 328}));
    EXPECT_EQ(s->rectOf("wide", 1224, 576), (RectF{472, 288, 772, 328}));
    EXPECT_EQ(s->rectOf("shrink", 1200, 576), (RectF{0, 0, 0, 40}));  // width 0: the pivot has no effect
    EXPECT_EQ(s->rectWithOffset(s->widget("c"), 1024, 576), (RectF{462, 278, 582, 338}));
    // The child stretches by its parent's growth over the parent's own authored width.
    EXPECT_EQ(s->rectOf("child", 1224, 576), (RectF{777, 293, 987, 303}));
    EXPECT_EQ(s->clipToWidget(s->widget("c"), {472, 288, 572, 328}), (RectF{462, 278, 582, 338}));
    EXPECT_EQ(s->clipToWidget(s->widget("c"), {0, 0, 200, 80}), (RectF{-20, -20, 220, 100}));
    EXPECT_EQ(errorOf([&] { s->widget("none"); }), "test: unknown widget none");
}

TEST(StudioScreen, VisibilityAndCustomWidgetsFollowTheParentChain) {
    const auto s = screenOf(R"([
        {"uid": "hidden", "visible": false},
        {"uid": "under", "parent": "hidden", "rect": [0, 0, 10, 10]},
        {"uid": "custom.a", "action": "a1", "rect": [0, 0, 50, 50]},
        {"uid": "custom.b", "action": "a2", "rect": [25, 25, 50, 50]},
        {"uid": "custom.none", "action": "", "rect": [0, 0, 90, 90], "z": 9},
        {"uid": "custom.flat", "action": "a3", "rect": [0, 0, 90, 0], "z": 9}])");
    EXPECT_FALSE(Studio::widgetVisible(*s, s->widget("under")));
    EXPECT_EQ(s->visibleRect("under"), RectF{});
    EXPECT_EQ(s->customAt(30, 30), 2);  // later in the list wins
    EXPECT_EQ(s->customAt(10, 10), 1);
    EXPECT_EQ(s->customAt(75, 40), 0);  // the right edge is outside
    EXPECT_EQ(s->customAt(80, 80), 0);
}

TEST(StudioScreen, TextsTakeStatesAndArgumentsInOnePass) {
    const auto s =
        screenOf(R"([{"uid": "t", "textKey": "main", "stateTextKeys": {"pressed": "down", "hover": "missing"}}])", 100,
                 100, R"({"main": "{n}/{n}", "down": "basılı", "loop": "{a}", "count": 3})");
    EXPECT_EQ(s->text(s->widget("t"), ""), "{n}/{n}");
    EXPECT_EQ(s->text(s->widget("t"), "pressed"), "basılı");
    EXPECT_EQ(s->text(s->widget("t"), "hover"), "");
    struct Case {
        std::string text;
        std::vector<std::string> args;
        std::string result;
    };
    const Case cases[] = {
        {"{n}/{n}", {"n", "5", "n", "6"}, "5/5"},
        {"{a}", {"a", "{a}"}, "{a}"},
        {"{a}", {"a"}, "{a}"},
        {"{a} {b}", {"a", "1", "b", "2", "c"}, "1 2"},
        // A server-supplied value that contains another placeholder stays as it is.
        {"{name}: {price}", {"name", "Kılıç {price}", "price", "100"}, "Kılıç {price}: 100"},
        {"{}{", {"", "x"}, "x{"},
    };
    for (const Case& c : cases) EXPECT_EQ(substituteArgs(c.text, c.args), c.result) << c.text;
    EXPECT_EQ(s->textWithArgs("t", "", {"n", "2"}), "2/2");
}

TEST(StudioScreen, ActivationHandsThePlacementToTheDrawingSurface) {
    struct Panel : Surface {
        std::function<void()> body;
        void onDraw(Canvas&) override { body(); }
    };
    const auto placed = std::make_shared<Studio::Screen>(
        "p", parseText(R"({"schemaVersion": 1, "screen": "p", "viewport": [200, 100], "widgets": [],
            "placement": {"anchor": [0.5, 1], "pivot": [0.5, 1], "offset": [0, -8], "units": "pixels", "scale": 1.5}})"),
        parseText("{}"), parseText(R"({"actions": {}, "bindings": []})"), "pc");
    const auto other = screenOf("[]");
    Panel panel;
    panel.body = [&] {
        other->activate();  // no placement: nothing
        placed->activate();
        placed->activate();
    };
    Canvas canvas;
    panel.draw(canvas);
    EXPECT_TRUE(panel.authoredPlacement);
    EXPECT_EQ(panel.anchorY, 1);
    EXPECT_EQ(panel.offsetY, -8);
    EXPECT_TRUE(panel.fixedUnit);
    EXPECT_EQ(panel.placeScale, 1.5f);
    EXPECT_EQ(panel.boxWidth, 200);
    Panel manual;
    manual.manualPlacement = true;
    manual.body = [&] { placed->activate(); };
    manual.draw(canvas);
    EXPECT_FALSE(manual.authoredPlacement);
    placed->activate();  // outside any drawing: nothing to do
}

TEST(StudioScreen, MessageListsScrollBeyondTheRowsThatFit) {
    const auto s =
        screenOf(R"([{"uid": "message", "rect": [0, 0, 100, 100]}, {"uid": "row", "rect": [0, 0, 100, 30]}])");
    EXPECT_EQ(listRowCount(*s, 10, "row"), 7u);
    EXPECT_EQ(listRowCount(*s, 2, "row"), 0u);
    EXPECT_EQ(listRowCount(*screenOf(R"([{"uid": "row", "rect": [0, 0, 1, 30]}])"), 4, "row"), 3u);
}

}  // namespace
}  // namespace qv::ui
