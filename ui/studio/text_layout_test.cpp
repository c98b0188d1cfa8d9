#include "ui/studio/text_layout.h"

#include <gtest/gtest.h>

#include "core/encoding/utf16.h"
#include "ui/studio/studio_fixture.h"
#include "ui/studio/studio_test_support.h"
#include "ui/toolkit/cairo/list_reader.h"
#include "ui/toolkit/cairo/path.h"
#include "ui/toolkit/cairo/replay_paint.h"
#include "ui/toolkit/canvas.h"
#include "ui/toolkit/paint.h"

namespace qv::ui {
namespace {

using namespace draw_list;
using testing::widgetOf;

struct Recorded {
    std::string text;
    float x = 0, y = 0;
    render::ReplayPaint paint;
};

// The texts, clips and shapes a layout recorded, read back with the
// replay's own readers.
struct Recording {
    std::vector<Recorded> texts;
    std::vector<std::array<float, 4>> clips;
    std::vector<std::uint8_t> shapes;  // opcodes of shape commands
};

Recording read(const std::vector<std::uint8_t>& list) {
    Recording out;
    render::ListReader in(list.data(), list.size());
    const auto rect = [&] {
        std::array<float, 4> r;
        for (float& v : r) v = in.f32();
        return r;
    };
    while (!in.atEnd()) {
        const std::uint8_t op = in.byte();
        switch (op) {
            case kSave:
            case kRestore: break;
            case kRestoreToCount: in.i32(); break;
            case kClipRect: out.clips.push_back(rect()); break;
            case kDrawRect:
            case kDrawOval:
                rect();
                render::readPaint(in);
                out.shapes.push_back(op);
                break;
            case kDrawRoundRect:
                rect();
                in.f32();
                in.f32();
                render::readPaint(in);
                out.shapes.push_back(op);
                break;
            case kDrawText: {
                Recorded t;
                t.text = in.string();
                t.x = in.f32();
                t.y = in.f32();
                t.paint = render::readPaint(in);
                out.texts.push_back(std::move(t));
                break;
            }
            default: ADD_FAILURE() << "unexpected command " << int(op); return out;
        }
    }
    return out;
}

class TextLayout : public ::testing::Test, public testing::StudioFiles {
public:
    TextLayout() {
        writeIndexes("", testing::kHotbars);
        studio = make();
    }
    Recording layout(const std::string& widgetJson, const std::string& text, RectF r, float density = 0,
                     float override = 0) {
        const Studio::Widget w = widgetOf(widgetJson);
        Canvas c;
        c.density = density;
        layoutText(*studio, c, w, text, &r, 0xFF102030, override);
        return read(c.commands);
    }
    float measure(const std::string& text, float size, float scaleX = 1, const char* family = "serif") {
        Paint p(kAntiAlias);
        p.fontFamily = family;
        p.textSize = size;
        p.textScaleX = scaleX;
        return platform.measureText(text, p);
    }
    std::unique_ptr<Studio> studio;
};

TEST_F(TextLayout, ASingleLineIsCondensedShrunkAndCutToFit) {
    const std::string text = "Envanterdeki bütün eşyalar";
    // A size at which the text is about 300 wide.
    const float size = 12 * 300 / measure(text, 12);
    const std::string widget = R"({"fontSize": )" + std::to_string(size) + R"(, "shadow": false})";
    const Recording dense = layout(widget, text, {0, 0, 200, 30}, 1);
    ASSERT_EQ(dense.texts.size(), 1u);
    const render::ReplayPaint& p = dense.texts[0].paint;
    EXPECT_EQ(p.textScaleX, 0.75f);  // 194 / 300 is below the floor
    const float condensed = measure(text, size, 0.75f);
    if (condensed > 194) {
        EXPECT_NEAR(p.textSize, 194 * size / condensed, 1e-3);
    }
    EXPECT_LE(measure(dense.texts[0].text, p.textSize, p.textScaleX), 200);

    // Without density: no condensing, only the size shrinks; nothing is cut.
    const Recording flat = layout(widget, text, {0, 0, 200, 30}, 0);
    EXPECT_EQ(flat.texts[0].paint.textScaleX, 1.0f);
    EXPECT_NEAR(flat.texts[0].paint.textSize, size * 194 / measure(text, size), 1e-3);
    EXPECT_EQ(flat.texts[0].text, text);
    EXPECT_TRUE(flat.clips.empty());

    // "source-clip" cuts at the width without condensing, from the left edge;
    // "clip" only clips.
    const std::string cut =
        R"({"fontSize": )" + std::to_string(size) + R"(, "overflow": "source-clip", "textAlign": "right"})";
    const Recording sourceClip = layout(cut, text, {10, 0, 210, 30});
    EXPECT_LT(sourceClip.texts[0].text.size(), text.size());
    EXPECT_EQ(sourceClip.texts[0].x, 10);
    EXPECT_LE(measure(sourceClip.texts[0].text, size), 200);
    EXPECT_EQ(sourceClip.clips.size(), 1u);
    const Recording clip = layout(R"({"overflow": "clip", "textVertical": "baseline"})", "gölge", {0, 0, 100, 20});
    EXPECT_EQ(clip.texts[0].text, "gölge");
    EXPECT_EQ(clip.texts[0].y, 20);   // the baseline sits on the bottom
    EXPECT_GT(clip.clips[0][3], 20);  // and the descenders stay inside the clip
}

TEST_F(TextLayout, WrappedTextEndsWithAnEllipsisThatFits) {
    const std::string widget = R"({"overflow": "wrap", "fontSize": 14, "lineSpacing": 18, "textVertical": "top"})";
    const float wordWidth = measure("kelime", 14);
    const float width = wordWidth * 2.5f + 6;
    // Three lines of two words where two lines fit.
    const Recording r = layout(widget, "kelime kelime kelime kelime kelime kelime", {0, 0, width, 40});
    ASSERT_EQ(r.texts.size(), 2u);
    EXPECT_EQ(r.texts[0].text, "kelime kelime");
    EXPECT_TRUE(r.texts[1].text.ends_with("\u2026"));
    EXPECT_LE(measure(r.texts[1].text, 14), width - 6);
    ASSERT_EQ(r.clips.size(), 1u);

    // One word wider than the box is cut with an ellipsis; whole code points
    // go, so no surrogate is left alone.
    const std::string faces = "\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600";
    const Recording emoji = layout(widget, "a" + faces, {0, 0, measure("a", 14) + 30, 40});
    ASSERT_EQ(emoji.texts.size(), 1u);
    const std::u16string line = core::utf8ToUtf16(emoji.texts[0].text);
    EXPECT_EQ(line.back(), u'\u2026');
    EXPECT_EQ(core::utf16ToUtf8(line), emoji.texts[0].text);  // round-trips: no unpaired surrogate
    EXPECT_EQ(emoji.texts[0].text.find('?'), std::string::npos);
}

TEST_F(TextLayout, LineFeedsBreakLinesInEveryMultiLineLayout) {
    const std::string multiline = R"({"overflow": "source-multiline", "lineSpacing": 16, "textAlign": "left"})";
    const Recording breaks = layout(multiline, "ab\nc", {0, 0, 300, 100});
    ASSERT_EQ(breaks.texts.size(), 2u);  // the feed before the last character breaks too
    EXPECT_EQ(breaks.texts[0].text, "ab");
    EXPECT_EQ(breaks.texts[1].text, "c");
    EXPECT_FLOAT_EQ(breaks.texts[1].y - breaks.texts[0].y, 16);
    EXPECT_EQ(layout(multiline, "ab\n", {0, 0, 300, 100}).texts.size(), 1u);  // a final feed adds no line
    EXPECT_EQ(layout(multiline, "abc", {0, 0, 300, 10}).texts.size(), 0u);    // no room for a line of 16

    const Recording lines = layout(R"({"lineSpacing": 20, "textVertical": "top"})", "bir\niki\n", {0, 0, 300, 100});
    ASSERT_EQ(lines.texts.size(), 3u);  // the final feed gives an empty last line
    EXPECT_EQ(lines.texts[2].text, "");
    EXPECT_FLOAT_EQ(lines.texts[1].y - lines.texts[0].y, 20);
    // Explicit lines shrink together to fit at density 0.
    const Recording shrunk = layout(R"({"fontSize": 20})", "uzun bir satır burada\nkısa", {0, 0, 60, 100});
    const float k = 54 / measure("uzun bir satır burada", 20);
    EXPECT_NEAR(shrunk.texts[0].paint.textSize, 20 * k, 1e-3);
}

TEST_F(TextLayout, SizeOutlineShadowAndNativeAlignment) {
    EXPECT_EQ(layout(R"({"fontSize": 12})", "x", {0, 0, 100, 30}, 2, 30).texts[0].paint.textSize, 30);
    EXPECT_EQ(layout(R"({"fontSize": 12})", "x", {0, 0, 100, 30}, 2, 20).texts[0].paint.textSize, 24);
    const Recording r = layout(R"({"textOutline": {"width": 3, "color": "#ff00ff00"}, "nativeTextAlignment": true,
        "textAlign": "right"})",
                               "Kılıç", {0, 0, 200, 30});
    ASSERT_EQ(r.texts.size(), 2u);
    EXPECT_EQ(r.texts[0].paint.style, kStroke);
    EXPECT_EQ(r.texts[0].paint.strokeWidth, 3);
    EXPECT_EQ(r.texts[0].paint.color, 0xFF00FF00u);
    EXPECT_FALSE(r.texts[0].paint.shadowOn());
    EXPECT_TRUE(r.texts[1].paint.shadowOn());  // the widget's shadow on the text itself
    EXPECT_EQ(r.texts[1].paint.shadowDy, 1);
    EXPECT_EQ(r.texts[1].paint.textAlign, kAlignRight);
    EXPECT_EQ(r.texts[1].x, 200);  // drawn right-aligned at the right edge itself
    EXPECT_EQ(r.texts[1].paint.color, 0xFF102030u);
}

TEST(WidgetDecoration, LayersDrawByMaskAndType) {
    const auto count = [](const char* shape, int mask) {
        Canvas c;
        drawWidgetDecoration(c, Studio::Shape(core::json::parseText(shape)), {0, 0, 10, 10}, mask);
        return read(c.commands).shapes;
    };
    EXPECT_EQ(count(R"({"type": "roundRect", "stroke": "#ff000000", "strokeWidth": 1})", 3),
              std::vector<std::uint8_t>{kDrawRoundRect});
    EXPECT_EQ(count(R"({"type": "ellipse", "fill": "#ff000000", "stroke": "#ff000000", "strokeWidth": 1})", 3),
              (std::vector<std::uint8_t>{kDrawOval, kDrawOval}));
    EXPECT_EQ(count(R"({"fill": "#ff000000", "stroke": "#ff000000", "strokeWidth": 1})", 1),
              std::vector<std::uint8_t>{kDrawRect});
    EXPECT_TRUE(count(R"({"gradient": ["#ff000000", "#ffffffff"]})", 2).empty());
    EXPECT_EQ(count(R"({"gradient": ["#ff000000", "#ffffffff"]})", 1), std::vector<std::uint8_t>{kDrawRect});
}

}  // namespace
}  // namespace qv::ui
