#include "ui/studio/live_canvas.h"

#include <gtest/gtest.h>

#include "ui/studio/studio_fixture.h"
#include "ui/toolkit/canvas.h"
#include "ui/toolkit/paint.h"

namespace qv::ui {
namespace {

using testing::errorOf;
using testing::StudioFiles;

// A 100 x 50 screen "live": "same" sits where the classic code drew it,
// "moved" was moved by (5, 3) from its legacy place, "hidden" is not shown,
// "label" has an authored text; two custom decorations at depths 1 and 9.
struct LiveCanvasTest : ::testing::Test {
    void SetUp() override { writeLive(R"("coordinateSpace": "design")"); }

    void writeLive(const std::string& space) {
        files.writeIndexes(R"("live": {"actions": {"": 0}, "bindings": ["", "b"], )" + space +
                               R"(, "legacyRects": {"same": [10, 10, 20, 10], "moved": [10, 10, 20, 10]},
                                   "legacyDefaults": {"same": {}}, "legacyTexts": {}},
                               "bare": {"actions": {"": 0}, "bindings": [""]})",
                           testing::kHotbars);
        files.writeScreen("live", R"([
            {"uid": "same", "rect": [10, 10, 20, 10], "z": 2},
            {"uid": "moved", "rect": [15, 13, 20, 10], "z": 5, "shape": {"fill": "#ff00ff00"}},
            {"uid": "hidden", "rect": [0, 0, 10, 10], "visible": false},
            {"uid": "label", "kind": "text", "textKey": "greeting", "rect": [0, 30, 50, 10]},
            {"uid": "bound", "kind": "text", "textKey": "greeting", "binding": "b", "rect": [0, 40, 50, 10]},
            {"uid": "custom.low", "rect": [0, 0, 5, 5], "z": 1, "shape": {"fill": "#ffff0000"}},
            {"uid": "custom.high", "rect": [90, 0, 5, 5], "z": 9, "shape": {"fill": "#ff0000ff"}}])",
                          R"({"greeting": "Merhaba"})");
        studio = files.make();
        live = std::make_unique<LiveCanvas>(*studio, "live");
    }

    StudioFiles files;
    std::unique_ptr<Studio> studio;
    std::unique_ptr<LiveCanvas> live;
};

TEST_F(LiveCanvasTest, RectangleLookupFollowsTheAuthorFromTheClassicPlace) {
    struct Case {
        const char* id;
        RectF classic;
        RectF expected;
    };
    const Case cases[] = {
        {"absent", {1, 2, 3, 4}, {1, 2, 3, 4}},
        // Where the classic code drew it: the classic rectangle, whatever its size.
        {"same", {0, 0, 80, 20}, {0, 0, 80, 20}},
        // Moved by (5, 3) while the classic rectangle is twice the legacy one.
        {"moved", {100, 100, 140, 120}, {110, 106, 150, 126}},
        // Without a legacy rectangle the authored one stands.
        {"label", {0, 0, 1, 1}, {0, 30, 50, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const RectF r = live->rectFor(c.id, c.classic);
        EXPECT_FLOAT_EQ(r.left, c.expected.left);
        EXPECT_FLOAT_EQ(r.top, c.expected.top);
        EXPECT_FLOAT_EQ(r.right, c.expected.right);
        EXPECT_FLOAT_EQ(r.bottom, c.expected.bottom);
    }

    writeLive(R"("coordinateSpace": "canvas")");
    const RectF authored = live->rectFor("moved", {100, 100, 140, 120});
    EXPECT_FLOAT_EQ(authored.left, 15);
    EXPECT_FLOAT_EQ(authored.bottom, 23) << "the canvas space switches the legacy mapping off";
}

TEST_F(LiveCanvasTest, VisibilityTextsAndTheAuthoredTest) {
    EXPECT_TRUE(live->isVisible("absent")) << "classic drawing goes on for removed ids";
    EXPECT_FALSE(live->isVisible("hidden"));
    EXPECT_EQ(live->widgetRectAt("hidden", {0, 0, 10, 10}), RectF());
    EXPECT_EQ(live->text("label", "klasik"), "Merhaba");
    EXPECT_EQ(live->text("bound", "klasik"), "klasik") << "a bound widget keeps the caller's text";
    EXPECT_EQ(live->text("absent", "klasik"), "klasik");
    EXPECT_FALSE(live->isAuthored("absent"));
    EXPECT_FALSE(live->isAuthored("same")) << "its style equals the classic defaults";
    EXPECT_TRUE(live->isAuthored("moved")) << "no classic defaults: the author made it";

    LiveCanvas bare(*studio, "nothing");
    EXPECT_EQ(errorOf([&] { bare.contract(); }), "UI Studio: contract nothing");
    EXPECT_EQ(errorOf([&] { bare.isVisible("x"); }), "UI Studio: unknown screen nothing");
}

TEST_F(LiveCanvasTest, CustomDecorationsAreDrawnOnceAFrameAtTheirDepth) {
    Canvas canvas(100, 50);
    live->bindWidget(canvas, "moved");
    const std::size_t afterLow = canvas.commands.size();
    EXPECT_GT(afterLow, 0u) << "the decoration at depth 1 lies under the widget at depth 5";
    live->bindWidget(canvas, "moved");
    EXPECT_EQ(canvas.commands.size(), afterLow) << "drawn once per frame";
    live->clearBindings(canvas);
    const std::size_t afterHigh = canvas.commands.size();
    EXPECT_GT(afterHigh, afterLow) << "the rest comes at the end of the frame";
    live->bindWidget(canvas, "same");
    EXPECT_GT(canvas.commands.size(), afterHigh) << "the next frame starts over";
}

TEST_F(LiveCanvasTest, DrawingFallsBackToClassicCoordinatesOnlyWhereTheAuthorLeftTheElement) {
    live->drawCustom = false;
    const auto render = [&](const std::string& id, const RectF& classic) {
        Canvas canvas(100, 50);
        canvas.measurer = &files.platform;
        Paint red;
        red.color = 0xFFFF0000;
        live->drawAuthored(canvas, id, classic, std::nullopt, "", [&](Canvas& c) { c.drawRect(classic, red); });
        Bitmap target = files.platform.createBitmap(100, 50);
        files.platform.render(target, canvas.commands);
        std::vector<std::uint32_t> pixels;
        files.platform.readPixels(target, pixels);
        files.platform.release(target);
        return pixels;
    };
    const std::vector<std::uint32_t> absent = render("absent", {40, 20, 60, 30});
    EXPECT_EQ(absent[25 * 100 + 50] & 0xFFFFFF, 0xFF0000u) << "the fallback in its classic place";
    EXPECT_EQ(absent[5 * 100 + 5] >> 24, 0u);

    const std::vector<std::uint32_t> moved = render("moved", {10, 10, 30, 20});
    EXPECT_EQ(moved[18 * 100 + 20] & 0xFFFFFF, 0x00FF00u) << "the authored look at the moved place";
    EXPECT_EQ(moved[11 * 100 + 11] >> 24, 0u) << "nothing at the classic place";
}

}  // namespace
}  // namespace qv::ui
