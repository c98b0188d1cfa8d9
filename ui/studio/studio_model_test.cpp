#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "core/json/reader.h"
#include "ui/studio/studio_test_support.h"
#include "ui/toolkit/paint.h"

namespace qv::ui {
namespace {

using testing::widgetOf;

using testing::errorOf;

TEST(StudioWidget, AnEmptyObjectTakesEveryDefault) {
    const Studio::Widget w = widgetOf("{}");
    EXPECT_EQ(w.rect, (std::array<float, 4>{0, 0, 0, 0}));
    EXPECT_EQ(w.colour, 0xFFFFFFFFu);
    EXPECT_TRUE(w.visible);
    EXPECT_EQ(w.z, 0);
    EXPECT_EQ(w.fontSize, 12);
    EXPECT_EQ(w.lineSpacing, 16);
    EXPECT_EQ(w.iconScale, 1);
    EXPECT_EQ(w.font, "serif");
    EXPECT_EQ(w.overflow, "fit");
    EXPECT_FALSE(w.sprite);
    EXPECT_FALSE(w.shape);
    EXPECT_EQ(errorOf([] { widgetOf("{}", R"({"x": 1})"); }), "UI Studio: unknown action ");
}

TEST(StudioWidget, ValueRulesReadLooselyTyped) {
    const Studio::Widget w = widgetOf(
        R"({"rect": ["1", "2", "3", "4"], "visible": "TRUE", "z": "7.9", "fontSize": " 20", "uid": 5,
            "kind": true, "hit": "nonsense"})");
    EXPECT_EQ(w.rect, (std::array<float, 4>{1, 2, 3, 4}));
    EXPECT_TRUE(w.visible);
    EXPECT_EQ(w.z, 7);
    EXPECT_EQ(w.fontSize, 20);
    EXPECT_EQ(w.lineSpacing, 24);
    EXPECT_EQ(w.uid, "5");
    EXPECT_EQ(w.kind, "true");
    EXPECT_EQ(w.hit, (std::array<float, 4>{0, 0, 3, 4}));  // the default follows the rect
    for (const char* v : {R"("0")", "0"}) EXPECT_TRUE(widgetOf(std::string(R"({"visible": )") + v + "}").visible);
}

TEST(StudioWidget, ConstructionReportsTheFirstBadKey) {
    struct Case {
        const char* json;
        const char* error;
    };
    const Case cases[] = {
        {R"({"rect": [1, 2, 3]})", "UI Studio: rect"},
        {R"({"rect": ["1x", 2, 3, 4]})", "UI Studio: non-finite rect"},
        {R"({"color": "#"})", "UI Studio: renk #"},
        {R"({"color": "#12g4"})", "UI Studio: renk #12g4"},
        {R"({"binding": "nope"})", "UI Studio: unknown binding nope"},
        {R"({"stateTextRects": {"hover": [0, 0, -1, 4]}})", "Invalid state text rectangle"},
        {R"({"stateTextRects": {"hover": [0, 0, 1]}})", "UI Studio: hover"},
        {R"({"textOutline": {"width": 17}})", "UI Studio: text outline 0..16"},
        {R"({"iconScale": 0.05})", "UI Studio: iconScale %10..100"},
        {R"({"wrapFontSize": 512.5})", "UI Studio: wrapFontSize 0..512"},
        {R"({"sprite": {"texture": "a", "mode": "zoom"}})", "UI Studio: sprite mode"},
        {R"({"sprite": {"texture": "a", "tileScale": 0}})", "UI Studio: tile scale"},
        {R"({"sprite": {"texture": "a/../b"}})", "UI Studio: unsafe texture"},
        {R"({"sprite": {"texture": "/a"}})", "UI Studio: unsafe texture"},
        {R"({"sprite": {"texture": "a//b"}})", "UI Studio: unsafe texture"},
        {R"({"sprite": {"texture": "a/"}})", "UI Studio: unsafe texture"},
        {R"({"sprite": {"texture": "a", "sampleMode": "wrap"}})", "UI sprite sampling"},
        {R"({"sprite": {"texture": "a", "uv": [0.5, 0, 0.2, 1]}})", "UI sprite inverted UV"},
        {R"({"sprite": {"texture": "a", "uv": [-2, 0, 3, 1]}})", "UI sprite UV bounds"},
        {R"({"sprite": {"texture": "a", "sampleMode": "clamp", "mode": "tile"}})", "UI clamp/tile/slice combination"},
        {R"({"sprite": {"texture": "a", "sampleMode": "clamp", "slice": [1, 1, 1, 1]}})",
         "UI clamp/tile/slice combination"},
        {R"({"sprite": {"texture": "a", "rect": [0, 0, -1, 1]}})", "UI sprite rectangle"},
        {R"({"shape": {"gradient": ["#ff000000"]}})", "UI gradient"},
        {R"({"states": {"hover": 3}})", "UI Studio: unsafe texture"},
        // Shapes are built first, so their errors win over later keys.
        {R"({"rect": [1], "shape": {"fill": "#zz"}})", "UI Studio: renk #zz"},
    };
    for (const Case& c : cases) EXPECT_EQ(errorOf([&] { widgetOf(c.json); }), c.error) << c.json;
    EXPECT_EQ(errorOf([] { widgetOf(R"({"iconScale": 0.1, "wrapFontSize": 512})"); }), "(no error)");
    EXPECT_EQ(errorOf([] { widgetOf(R"({"sprite": {"texture": "a", "sampleMode": "clamp", "uv": [-2, 0, 3, 1]}})"); }),
              "(no error)");
    EXPECT_EQ(errorOf([] { widgetOf(R"({"sprite": {"texture": ")" + std::string(239, 'a') + R"("}})"); }),
              "(no error)");
    EXPECT_EQ(errorOf([] { widgetOf(R"({"sprite": {"texture": ")" + std::string(240, 'a') + R"("}})"); }),
              "UI Studio: unsafe texture");
}

TEST(StudioWidget, ColoursAreTakenAsWritten) {
    struct Case {
        const char* text;
        std::uint32_t color;
    };
    for (const Case& c : {Case{"#ff0000", 0x00FF0000}, Case{"#ffff0000", 0xFFFF0000}, Case{"#-1", 0xFFFFFFFF},
                          Case{"x+10", 0x10}, Case{"#1ffffffff", 0xFFFFFFFF}}) {
        EXPECT_EQ(Studio::parseColor(c.text), c.color) << c.text;
    }
    for (const char* bad : {"#", "#+", "#gg", "#8000000000000000", ""}) {
        EXPECT_EQ(errorOf([&] { Studio::parseColor(bad); }), std::string("UI Studio: renk ") + bad);
    }
}

TEST(StudioWidget, SpritesAndShapesKeepTheirSettings) {
    const Studio::Widget w = widgetOf(R"({"sprite": {"texture": "a.png", "slice": [4, 4, 4, 4], "edgeScale": 2},
        "states": {"x": {"texture": "b.png", "edges": [1, 1, 1, 1]}},
        "shape": {"type": "roundRect", "gradient": ["#ff000000", "#ff00ff00", "#ff0000ff"], "gradientVertical": false}})",
                                      R"({"": 0})");
    EXPECT_EQ(*w.sprite->edges, (std::array<float, 4>{8, 8, 8, 8}));
    EXPECT_FALSE(w.states.at("x")->edges.has_value());  // edges without slice are ignored
    EXPECT_EQ(w.shape->gradient.size(), 3u);
    EXPECT_THROW(widgetOf(R"({"shape": {"gradient": ["#ff000000", null]}})"), StudioError);
    const auto shader = Studio::Shape(core::json::parseText(R"({"gradient": ["#ff000000", "#ffffffff"]})"))
                            .gradientShader({10, 20, 30, 40});
    ASSERT_TRUE(shader);
    EXPECT_EQ(shader->x1, 10);  // vertical by default: top to bottom
    EXPECT_EQ(shader->y1, 40);
    EXPECT_FALSE(Studio::Shape(core::json::parseText(R"({"gradient": "#ff000000"})")).gradientShader({0, 0, 1, 1}));
}

TEST(StudioWidget, InteractiveWidgetsShowTheirPressedStyleOnHover) {
    const std::string actions = R"({"": 0, "go": 4})";
    const Studio::Widget button = widgetOf(R"({"kind": "button",
        "sprite": {"texture": "n.png"}, "states": {"pressed": {"texture": "p.png"}},
        "stateColors": {"pressed": "#ff00ff00"}, "stateTextKeys": {"pressed": "k"}, "contours": {"pressed": {"width": 1}}})",
                                           actions);
    EXPECT_EQ(button.states.at("hover")->texture, "p.png");
    EXPECT_EQ(button.stateColors.at("hover"), 0xFF00FF00u);
    EXPECT_EQ(button.stateTextKeys.at("hover"), "k");
    EXPECT_TRUE(button.contours.contains("hover"));
    EXPECT_EQ(button.spriteFor("")->texture, "n.png");
    EXPECT_EQ(button.spriteFor("hover")->texture, "p.png");

    const Studio::Widget ownHover = widgetOf(R"({"action": "go", "states": {"pressed": {"texture": "p.png"}},
        "stateColors": {"hover": "#ff0000ff"}})",
                                             actions);
    EXPECT_FALSE(ownHover.states.contains("hover"));
    const Studio::Widget plain = widgetOf(R"({"sprite": {"texture": "n.png"}})", actions);
    EXPECT_FALSE(plain.states.contains("hover"));
    const Studio::Widget fromSprite =
        widgetOf(R"({"action": "go", "sprite": {"texture": "n.png"}, "color": "#ff112233"})", actions);
    EXPECT_EQ(fromSprite.states.at("hover")->texture, "n.png");
    EXPECT_EQ(fromSprite.stateColors.at("hover"), 0xFF112233u);
}

TEST(StudioWidget, ClassicShapeLayersAreDrawnBeneathTheSprite) {
    const auto legacy = core::json::parseText(R"({"shape": {"type": "rect", "fill": "#ff000000", "stroke": "#ff00ff00",
        "strokeWidth": 2}, "sprite": {"texture": "x.png"}})");
    struct Case {
        const char* shape;
        int mask;
    };
    const Case cases[] = {
        {R"({"type": "rect", "fill": "#ff000000", "stroke": "#ff00ff00", "strokeWidth": 2})", 3},
        {R"({"type": "rect", "fill": "#ff000001", "stroke": "#ff00ff00", "strokeWidth": 2})", 2},
        {R"({"type": "rect", "fill": "#ff000000", "stroke": "#ff00ff00", "strokeWidth": 3})", 1},
        {R"({"type": "ellipse", "fill": "#ff000000"})", 0},
    };
    for (const Case& c : cases) {
        const Studio::Widget w(core::json::parseText(std::string(R"({"shape": )") + c.shape +
                                                     R"(, "stateShapes": {"hover": )" + c.shape + "}}"),
                               core::json::parseText(R"({"": 0})"), core::json::parseText(R"([""])"), &legacy);
        EXPECT_EQ(w.underSpriteMask, c.mask) << c.shape;
        EXPECT_EQ(w.stateShapeMasks.at("hover"), c.mask) << c.shape;
    }
    Studio::Shape nan;
    nan.radius = std::nanf("");
    EXPECT_EQ(Studio::Shape::legacyMatch(nan, &nan), 0);  // a NaN radius is never equal
    EXPECT_EQ(Studio::Shape::legacyMatch(nan, nullptr), 0);
}

}  // namespace
}  // namespace qv::ui
