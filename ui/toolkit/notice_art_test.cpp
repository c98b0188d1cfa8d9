#include "ui/toolkit/notice_art.h"

#include <gtest/gtest.h>

#include <functional>

#include "assets/source/layered_assets.h"
#include "core/json/reader.h"
#include "testing/fixtures/image_writer.h"
#include "testing/fonts/fonts.h"
#include "testing/support/error_text.h"
#include "testing/support/temp_dir.h"
#include "ui/toolkit/cairo/cairo_platform.h"
#include "ui/toolkit/canvas.h"
#include "ui/toolkit/measured_paint.h"
#include "ui/toolkit/ui_image_cache.h"

namespace qv::ui {
namespace {

using qv::testing::errorText;

// A data folder with a 4 x 2 picture "live/ui/frame.png": red left half, blue right half.
struct NoticeArtTest : ::testing::Test {
    NoticeArtTest() {
        std::string rgba;
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 4; ++x) rgba += x < 2 ? std::string("\xff\x00\x00\xff", 4) : std::string("\x00\x00\xff\xff", 4);
        }
        dir.write("live/ui/frame.png", qv::testing::writePngRgba(4, 2, rgba));
    }

    std::vector<std::uint32_t> draw(const std::string& art) {
        UiImageCache images(&assets, &platform);
        Canvas canvas(20, 10);
        drawNoticeArt(core::json::parseText(art), canvas, images);
        Bitmap target = platform.createBitmap(20, 10);
        platform.render(target, canvas.commands);
        std::vector<std::uint32_t> pixels;
        platform.readPixels(target, pixels);
        platform.release(target);
        return pixels;
    }

    qv::testing::TempDir dir;
    pcshell::LayeredAssets assets{{dir.path().string()}};
    render::CairoPlatform platform{[](const std::string& n) { return qv::testing::installedFont(n); },
                                   [](const std::string& p) { return qv::testing::installedGameFont(p); }};
};

TEST_F(NoticeArtTest, EachImageMapsItsTextureRegionOntoItsRectangle) {
    // The right half of the picture (numeric strings count) over the whole canvas.
    const auto pixels = draw(R"({"message": {"images": [{"texture": "frame.png", "uv": ["0.5", 0, 1, 1],
        "region": {"left": 0, "top": 0, "right": 20, "bottom": "10"}}]}})");
    EXPECT_EQ(pixels[5 * 20 + 2] & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(pixels[5 * 20 + 18] & 0xFFFFFF, 0x0000FFu);
}

TEST_F(NoticeArtTest, BrokenArtNamesTheFault) {
    const struct {
        const char* name;
        const char* art;
        const char* error;
    } cases[] = {
        {"no message", R"({})", "JSONObject[message] not found."},
        {"images not a list", R"({"message": {"images": {}}})", "JSONObject[images] is not a JSONArray."},
        {"no region", R"({"message": {"images": [{"texture": "frame.png", "uv": [0, 0, 1, 1]}]}})",
         "JSONObject[region] not found."},
        {"missing picture",
         R"({"message": {"images": [{"texture": "gone.png", "uv": [0, 0, 1, 1], "region": {}}]}})",
         "Message texture missing"},
        {"null texture", R"({"message": {"images": [{"texture": null, "uv": [0, 0, 1, 1], "region": {}}]}})",
         "JSONObject[texture] not found."},
        {"bad edge",
         R"({"message": {"images": [{"texture": "frame.png", "uv": [0, 0, 1, 1],
             "region": {"bottom": 1, "right": 1, "top": "x", "left": 0}}]}})",
         "JSONObject[top] is not an int."},
    };
    for (const auto& c : cases) EXPECT_EQ(errorText([&] { draw(c.art); }), c.error) << c.name;
}

TEST_F(NoticeArtTest, ImagesAreReadOnceAndMissingOnesDrawNothing) {
    MeasuredPaint measured(&assets, &platform);
    EXPECT_EQ(measured.paint.textSize, 12.0f);
    EXPECT_EQ(measured.paint.color, 0xFF000000u);
    const Bitmap frame = measured.images.image("frame.png");
    EXPECT_EQ(frame.width, 4);
    EXPECT_EQ(measured.images.image("frame.png"), frame) << "cached by name";
    EXPECT_EQ(measured.images.image("gone.png").handle, 0);
    Canvas canvas(10, 10);
    measured.images.drawSprite(canvas, "gone.png", {0, 0, 10, 10});
    EXPECT_TRUE(canvas.commands.empty());
    EXPECT_GT(measured.measure("Giriş"), 0.0f);
}

TEST_F(NoticeArtTest, ControlArtRefusesAMissingOrUnparsableFile) {
    EXPECT_EQ(errorText([&] { ControlArt(assets, "live/login-controls.json"); }), "Login control assets missing");
    dir.write("live/login-controls.json", R"({"message": {}} trailing)");
    EXPECT_EQ(errorText([&] { ControlArt(assets, "live/login-controls.json"); }), "Login control assets missing");
    dir.write("live/login-controls.json", R"({"message": {"images": []}})");
    EXPECT_EQ(ControlArt(assets, "live/login-controls.json").document().getObject("message").size(), 1u);
    EXPECT_EQ(errorText([&] { ControlArt(assets, "live/character-controls.json"); }), "Character controls missing");
}

}  // namespace
}  // namespace qv::ui
