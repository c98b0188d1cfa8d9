#include "ui/toolkit/canvas.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "ui/toolkit/hit_tracker.h"
#include "ui/toolkit/paint.h"
#include "ui/toolkit/platform.h"

namespace qv::ui {
namespace {

using namespace draw_list;
using Bytes = std::vector<std::uint8_t>;

std::uint32_t u32At(const Bytes& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
float f32At(const Bytes& b, size_t at) { return std::bit_cast<float>(u32At(b, at)); }

TEST(PaintEncoding, ADefaultPaintIsSixtyBytes) {
    Canvas c;
    c.writePaint(Paint{});
    ASSERT_EQ(c.commands.size(), 60u);
    EXPECT_EQ(u32At(c.commands, 0), 2u);           // flags
    EXPECT_EQ(u32At(c.commands, 4), 0xFF000000u);  // colour
    EXPECT_EQ(f32At(c.commands, 13), 4.0f);        // miter
    EXPECT_EQ(f32At(c.commands, 17), 12.0f);       // text size
    EXPECT_EQ(u32At(c.commands, 21), 0u);          // family length
    EXPECT_EQ(f32At(c.commands, 34), 1.0f);        // text scale x
    EXPECT_EQ(c.commands[58], 0);                  // no colour filter
    EXPECT_EQ(c.commands[59], 0);                  // no shader

    Canvas one;
    one.putFloat(1.0f);
    EXPECT_EQ(one.commands, (Bytes{0x00, 0x00, 0x80, 0x3F}));
}

TEST(PaintEncoding, FamilyFiltersAndShadersFollowTheFixedOrder) {
    Paint p(kAntiAlias);
    EXPECT_EQ(p.flags, 3u);
    p.fontFamily = "sans-serif2";
    p.colorFilterKind = kBlendFilter;
    p.blendColor = 0x80112233;
    p.blendMode = kMultiply;
    auto shader = linearGradientStops(0, 1, 2, 3, {0xFF000000, 0xFFFFFFFF, 0x00FFFFFF}, {0, 0.5f, 1}, kMirror);
    shader->hasLocalMatrix = true;
    p.setShader(shader);
    Canvas c;
    c.writePaint(p);
    const Bytes& b = c.commands;
    EXPECT_EQ(u32At(b, 21), 11u);
    EXPECT_EQ(std::string(b.begin() + 25, b.begin() + 36), "sans-serif2");
    size_t at = 36 + 5 + 28;  // the five bytes, then seven 4-byte values
    EXPECT_EQ(b[at], kBlendFilter);
    EXPECT_EQ(u32At(b, at + 1), 0x80112233u);
    EXPECT_EQ(b[at + 5], kMultiply);
    at += 6;
    EXPECT_EQ(b[at], kLinearGradient);
    EXPECT_EQ(f32At(b, at + 5), 1.0f);  // y0
    EXPECT_EQ(u32At(b, at + 21), 3u);   // colour count
    EXPECT_EQ(u32At(b, at + 37), 3u);   // position count
    at += 41 + 12;
    EXPECT_EQ(b[at], kMirror);
    EXPECT_EQ(b[at + 1], kMirror);
    EXPECT_EQ(b[at + 6], 1);  // local matrix follows
    EXPECT_EQ(b.size(), at + 7 + 36);
}

TEST(CanvasRecording, CommandsCarryTheirOperands) {
    Canvas c;
    c.drawBitmap(Bitmap{7, 2, 2}, nullptr, {0, 0, 4, 4}, nullptr);
    EXPECT_EQ(c.commands.size(), 23u);
    EXPECT_EQ(c.commands[0], kDrawBitmapRect);
    EXPECT_EQ(u32At(c.commands, 1), 7u);

    Canvas path;
    path.writePath({kEvenOdd, {kClose}, {}});
    EXPECT_EQ(path.commands, (Bytes{1, 1, 0, 0, 0, 5, 0, 0, 0, 0}));

    Canvas color;
    color.drawColor(0x11223344, kSrcIn);
    EXPECT_EQ(color.commands, (Bytes{kDrawColor, 0x44, 0x33, 0x22, 0x11, kSrcIn}));
}

TEST(CanvasRecording, SaveDepthIsCheckedAndNothingIsWrittenOnUnderflow) {
    Canvas c;
    EXPECT_EQ(c.save(), 1);
    EXPECT_EQ(c.saveCount, 2);
    c.restore();
    const size_t before = c.commands.size();
    EXPECT_THROW(c.restore(), std::logic_error);
    EXPECT_THROW(c.restoreToCount(0), std::invalid_argument);
    EXPECT_EQ(c.commands.size(), before);
    EXPECT_EQ(c.saveCount, 1);

    c.save();
    c.restoreToCount(5);
    EXPECT_EQ(c.saveCount, 2);
    EXPECT_EQ(c.commands.back(), 0);  // last byte of the count 5
    EXPECT_EQ(u32At(c.commands, c.commands.size() - 4), 5u);
    EXPECT_EQ(c.saveLayerAlpha(nullptr, 128), 2);
    EXPECT_EQ(c.saveLayerAlpha(0, 0, 1, 1, 300), 3);
    c.restoreToCount(1);
    EXPECT_EQ(c.saveCount, 1);
}

TEST(CanvasRecording, IdentityTransformsAreLeftOutButStillTracked) {
    HitTracker tracker;
    tracker.beginDraw(1, 10, 10);
    Canvas c;
    c.tracker = &tracker;
    c.translate(0, 0);
    c.scale(1, 1);
    c.scaleAbout(1, 1, 5, 5);
    c.rotateAbout(0, 5, 5);
    EXPECT_TRUE(c.commands.empty());
    c.translate(std::nanf(""), 0);
    EXPECT_EQ(c.commands.size(), 9u);
    EXPECT_TRUE(std::isnan(tracker.matrix[2]));

    tracker.matrix = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    c.rotateAbout(90, 10, 0);
    const RectF r = tracker.mapRect({10, 0, 20, 1});
    EXPECT_NEAR(r.left, 9, 1e-4);
    EXPECT_NEAR(r.top, 0, 1e-4);
    EXPECT_NEAR(r.bottom, 10, 1e-4);
}

TEST(CanvasRecording, RestoreToCountKeepsTheTrackerStatesAboveTheBase) {
    HitTracker tracker;
    tracker.beginDraw(2, 10, 10);  // the frame driver saved once before the surface
    Canvas c;
    c.saveCount = 2;
    c.tracker = &tracker;
    c.save();
    c.save();
    c.save();
    EXPECT_EQ(tracker.saved.size(), 3u);
    c.restoreToCount(3);
    EXPECT_EQ(tracker.saved.size(), 1u);
    c.restoreToCount(1);
    EXPECT_TRUE(tracker.saved.empty());
}

TEST(CanvasRecording, RunningFramePulsesAndRestoresThePaint) {
    Paint p;
    p.strokeWidth = 3;
    p.setShader(linearGradient(0, 0, 1, 1, 0, 0, kClamp));
    Canvas c;
    EXPECT_EQ(c.drawRunningFrame(p, {0, 0, 100, 50}, 0.0), 3.0f);
    EXPECT_EQ(p.strokeWidth, 3.0f);
    EXPECT_EQ(p.style, kFill);
    EXPECT_EQ(p.shader, nullptr);
    // Two rectangles, then 8 circles; each command with a 60-byte paint.
    const size_t rect = 1 + 16 + 60, circle = 1 + 12 + 60;
    ASSERT_EQ(c.commands.size(), 2 * rect + 8 * circle);
    EXPECT_EQ(u32At(c.commands, 1 + 16 + 4), 0xFF9B30FFu);
    EXPECT_EQ(u32At(c.commands, rect + 1 + 16 + 4), 0xAAE0B0FFu);  // alpha 170
    EXPECT_EQ(f32At(c.commands, 1), 3.0f);                         // inset by w / 2 = 6 / 2
    // The first dot of the first runner sits at the top-left corner, white.
    EXPECT_EQ(f32At(c.commands, 2 * rect + 1), 3.0f);
    EXPECT_EQ(u32At(c.commands, 2 * rect + 13 + 4), 0xE6FFFFFFu);
}

}  // namespace
}  // namespace qv::ui
