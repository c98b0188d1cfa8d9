#include <gtest/gtest.h>

#include "core/json/reader.h"
#include "testing/fixtures/image_writer.h"
#include "ui/studio/studio_fixture.h"
#include "ui/studio/studio_screen.h"
#include "ui/studio/studio_widget.h"
#include "ui/toolkit/canvas.h"
#include "ui/toolkit/classic_skin.h"
#include "ui/toolkit/paint.h"

namespace qv::ui {
namespace {

using core::json::parseText;
using namespace draw_list;

class SpriteDrawing : public ::testing::Test, public testing::StudioFiles {
public:
    SpriteDrawing() {
        writeIndexes("", testing::kHotbars);
        main.write("live/ui/t.png", qv::testing::writePngRgba(100, 40, std::string(100 * 40 * 4, '\x80')));
        main.write("live/ui/lumora/textures/p.png", qv::testing::writePngRgba(4, 4, std::string(64, '\x80')));
        studio = make();
        texture = studio->image("live/ui/t.png");
    }
    Studio::Sprite sprite(const std::string& json) { return Studio::Sprite(parseText(json)); }
    std::vector<std::uint8_t> drawn(const Studio::Sprite& s, const RectF& d) {
        Canvas c;
        Studio::drawSprite(*studio, c, &s, d, nullptr);
        return c.commands;
    }
    std::unique_ptr<Studio> studio;
    Bitmap texture;
};

TEST_F(SpriteDrawing, StretchContainAndFlipRecordOneBitmapDraw) {
    Paint filtered;  // flags 2: smooth sampling
    const RectF half{0, 0, 50, 40};
    struct Case {
        const char* json;
        RectF dest;
        std::function<void(Canvas&)> expected;
    };
    const Case cases[] = {
        {R"({"texture": "live/ui/t.png", "uv": [0, 0, 0.5, 1]})",
         {0, 0, 200, 40},
         [&](Canvas& c) {
             c.drawBitmap(texture, &half, {0, 0, 200, 40}, &filtered);
         }},
        {R"({"texture": "live/ui/t.png", "uv": [0, 0, 0.5, 1], "mode": "contain"})",
         {0, 0, 200, 40},
         [&](Canvas& c) {
             c.drawBitmap(texture, &half, {75, 0, 125, 40}, &filtered);
         }},
        {R"({"texture": "live/ui/t.png", "uv": [0, 0, 0.5, 1], "flipX": true})",
         {0, 0, 200, 40},
         [&](Canvas& c) {
             c.save();
             c.scaleAbout(-1, 1, 100, 20);
             c.drawBitmap(texture, &half, {0, 0, 200, 40}, &filtered);
             c.restoreToCount(1);
         }},
        // A region between texels is rounded half up: 100 x 0.125 = 12.5 -> 13.
        {R"({"texture": "live/ui/t.png", "uv": [0.125, 0, 1, 1]})",
         {0, 0, 10, 10},
         [&](Canvas& c) {
             const RectF region{13, 0, 100, 40};
             c.drawBitmap(texture, &region, {0, 0, 10, 10}, &filtered);
         }},
    };
    for (const Case& c : cases) {
        Canvas expected;
        c.expected(expected);
        EXPECT_EQ(drawn(sprite(c.json), c.dest), expected.commands) << c.json;
    }
    // The project's pixel-art textures are drawn without smoothing.
    const Bitmap pixelArt = studio->image("live/ui/lumora/textures/p.png");
    Paint sharp;
    sharp.flags = 0;
    const RectF whole{0, 0, 4, 4};
    Canvas expected;
    expected.drawBitmap(pixelArt, &whole, {0, 0, 8, 8}, &sharp);
    EXPECT_EQ(drawn(sprite(R"({"texture": "live/ui/lumora/textures/p.png"})"), {0, 0, 8, 8}), expected.commands);
}

TEST_F(SpriteDrawing, NineSlicesSkipEmptyPiecesAndMeetInTheMiddle) {
    Paint filtered;
    Canvas expected;
    // 16 wide with 10-texel edges: the side columns are 8 wide, the centre column is empty.
    const float xs[] = {0, 10, 90, 100}, X[] = {0, 8, 8, 16}, ys[] = {0, 10, 30, 40}, Y[] = {0, 10, 30, 40};
    for (int i = 0; i < 3; ++i) {
        for (int j : {0, 2}) {
            const RectF src{xs[j], ys[i], xs[j + 1], ys[i + 1]};
            expected.drawBitmap(texture, &src, {X[j], Y[i], X[j + 1], Y[i + 1]}, &filtered);
        }
    }
    EXPECT_EQ(drawn(sprite(R"({"texture": "live/ui/t.png", "slice": [10, 10, 10, 10]})"), {0, 0, 16, 40}),
              expected.commands);
    // No inset on the left: no left column at all.
    Canvas noLeft;
    Studio::drawSprite(*studio, noLeft,
                       std::make_shared<Studio::Sprite>(sprite(R"({"texture": "live/ui/t.png",
        "slice": [0, 10, 10, 10]})"))
                           .get(),
                       {0, 0, 100, 40}, nullptr);
    EXPECT_EQ(noLeft.commands.size(), 6u * (1 + 4 + 1 + 16 + 16 + 1 + 60));
}

TEST_F(SpriteDrawing, TilesAreCutOnceAndClampShadersBuiltOncePerGeometry) {
    const Studio::Sprite tiled =
        sprite(R"({"texture": "live/ui/t.png", "uv": [0, 0, 0.5, 0.5], "mode": "tile", "tileScale": 2})");
    drawn(tiled, {10, 20, 110, 60});
    const std::int32_t cut = tiled.tileBitmap;
    ASSERT_NE(cut, 0);
    EXPECT_EQ(tiled.tileSource, texture.handle);
    drawn(tiled, {0, 0, 10, 10});
    EXPECT_EQ(tiled.tileBitmap, cut);
    std::vector<std::uint32_t> pixels;
    studio->drawing().readPixels({cut, 0, 0}, pixels);
    EXPECT_EQ(pixels.size(), 50u * 20u);

    const Studio::Sprite clamped =
        sprite(R"({"texture": "live/ui/t.png", "sampleMode": "clamp", "uv": [-1, 0, 2, 1]})");
    drawn(clamped, {0, 0, 30, 10});
    const auto shader = clamped.clampShaderCache;
    ASSERT_TRUE(shader);
    EXPECT_EQ(shader->tileX, kClamp);
    EXPECT_FLOAT_EQ(shader->localMatrix[0], 30.0f / 300.0f);
    EXPECT_FLOAT_EQ(shader->localMatrix[2], 0 - 0.1f * -100);
    drawn(clamped, {0, 0, 30, 10});
    EXPECT_EQ(clamped.clampShaderCache, shader);
    drawn(clamped, {0, 0, 60, 10});
    EXPECT_EQ(clamped.clampRebuilds, 2);
}

TEST_F(SpriteDrawing, LegacyImageNodesDrawFromTheSkin) {
    main.write("live/ui/nation.png", qv::testing::writePngRgba(10, 20, std::string(800, '\x20')));
    ClassicSkin skin(mainAssets, platform);
    Paint paint;
    paint.color = 0xFF123456;
    Canvas c;
    Studio::drawImageNode(skin, paint, c, parseText(R"({"texture": "nation.png", "uv": [0.25, 0, "x", 1],
        "region": {"left": 1, "top": 2, "right": "30", "bottom": 40}})"));
    Paint white = paint;
    white.color = 0xFFFFFFFF;
    const RectF src{3, 0, 0, 20};  // 2.5 rounds half up; a non-number reads 0
    Canvas expected;
    expected.drawBitmap(skin.image("nation.png"), &src, {1, 2, 30, 40}, &white);
    EXPECT_EQ(c.commands, expected.commands);
    EXPECT_EQ(paint.color, 0xFFFFFFFFu);
    struct Case {
        const char* node;
        const char* error;
    };
    for (const Case& k :
         {Case{R"({"uv": [], "texture": "a"})", "JSONObject[region] not found."},
          Case{R"({"region": {}, "uv": {}, "texture": "a"})", "JSONObject[uv] is not a JSONArray."},
          Case{R"({"region": {}, "uv": []})", "JSONObject[texture] not found."},
          Case{R"({"region": {}, "uv": [], "texture": "missing.png"})", "Nation texture missing"},
          Case{R"({"region": {"left": "a"}, "uv": [], "texture": "nation.png"})", "JSONObject[left] is not an int."}}) {
        EXPECT_EQ(testing::errorOf([&] { Studio::drawImageNode(skin, paint, c, parseText(k.node)); }), k.error)
            << k.node;
    }
}

}  // namespace
}  // namespace qv::ui
