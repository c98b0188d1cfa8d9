#include "ui/toolkit/cairo/replayer.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <bit>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "testing/fixtures/image_writer.h"
#include "testing/support/seeds.h"
#include "ui/toolkit/cairo/gpu_draw_list_pass.h"
#include "ui/toolkit/cairo/test_support.h"
#include "ui/toolkit/paint.h"

namespace qv::render {
namespace {

using namespace qv::ui::draw_list;
using testing::Pixels;
using testing::readBack;
using ui::Canvas;
using ui::Paint;
using ui::RectF;
using Bytes = std::vector<std::uint8_t>;

Paint solid(std::uint32_t color) {
    Paint p(kAntiAlias);
    p.color = color;
    return p;
}

Bytes paintBytes(const Paint& paint) {
    Canvas c;
    c.writePaint(paint);
    return c.commands;
}

// The text of the error the replay of `list` raises ("" when none).
std::string replayError(CairoPlatform& p, const Bytes& list) {
    const ui::Bitmap target = p.createBitmap(8, 8);
    try {
        p.render(target, list);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

Bytes u32(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 24)};
}
Bytes f32(float v) { return u32(std::bit_cast<std::uint32_t>(v)); }
Bytes rect(float l, float t, float r, float b) { return concat({f32(l), f32(t), f32(r), f32(b)}); }

// A default paint with the byte at `at` replaced (offsets as in the encoding).
Bytes paintWith(std::size_t at, std::uint8_t value) {
    Bytes p = paintBytes(Paint{});
    p[at] = value;
    return p;
}

// A paint whose shader part is `shader` (from the kind byte on).
Bytes paintWithShader(const Bytes& shader) {
    Bytes p = paintBytes(Paint{});
    p.pop_back();
    return concat({p, shader});
}

Bytes gradient(std::uint8_t kind, std::uint32_t colors, std::uint32_t positions, float radius = 10,
               std::uint8_t tile = 0) {
    Bytes s{kind};
    s = concat({s, f32(0), f32(0), f32(10), f32(0), f32(radius), u32(colors)});
    for (std::uint32_t i = 0; i < colors; ++i) s = concat({s, u32(0xFF000000)});
    s = concat({s, u32(positions)});
    for (std::uint32_t i = 0; i < positions; ++i) s = concat({s, f32(0.5f)});
    return concat({s, Bytes{tile, tile}, u32(0), Bytes{0}});
}

Bytes drawRectWith(const Bytes& paint) { return concat({Bytes{kDrawRect}, rect(0, 0, 4, 4), paint}); }
Bytes drawPathWith(const Bytes& path) { return concat({Bytes{kDrawPath}, path, paintBytes(Paint{})}); }

TEST(ReplayErrors, MalformedListsStopWithTheirFixedTexts) {
    constexpr std::size_t kStyle = 8, kAlign = 26, kFilterKind = 58;
    struct Case {
        const char* name;
        Bytes list;
        const char* error;
    };
    Bytes blendFilter = paintWith(kFilterKind, kBlendFilter);
    blendFilter.insert(blendFilter.begin() + kFilterKind + 1, {0, 0, 0, 0, 18});
    Bytes negativeFamily = paintBytes(Paint{});
    negativeFamily[24] = 0x80;
    Bytes longFamily = paintBytes(Paint{});
    longFamily[21] = 200;
    const Case cases[] = {
        {"operand cut short", {kTranslate, 0, 0}, "Çizim listesi kesik"},
        {"opcode 0", {0}, "Bilinmeyen çizim komutu 0"},
        {"opcode 26", {26}, "Bilinmeyen çizim komutu 26"},
        {"restore at depth 1", {kRestore}, "Underflow in restore"},
        {"restore to count 0", concat({Bytes{kRestoreToCount}, u32(0)}), "Underflow in restoreToCount"},
        {"paint style 3", drawRectWith(paintWith(kStyle, 3)), "Paint.Style"},
        {"text align 3", drawRectWith(paintWith(kAlign, 3)), "Paint enum"},
        {"stroke join 3", drawRectWith(paintWith(kAlign + 2, 3)), "Paint enum"},
        {"colour filter 4", drawRectWith(paintWith(kFilterKind, 4)), "ColorFilter"},
        {"blend filter mode 18", drawRectWith(blendFilter), "PorterDuff kipi"},
        {"fill mode 18", concat({Bytes{kDrawColor}, u32(0xFF000000), Bytes{18}}), "PorterDuff kipi"},
        {"negative family length", drawRectWith(negativeFamily), "Çizim listesi: dize"},
        {"family past the end", drawRectWith(longFamily), "Çizim listesi kesik"},
        {"too many shader colours",
         drawRectWith(paintWithShader(concat({Bytes{1}, rect(0, 0, 1, 1), f32(1), u32(65537)}))), "Shader renkleri"},
        {"shader colours past the end",
         drawRectWith(paintWithShader(concat({Bytes{1}, rect(0, 0, 1, 1), f32(1), u32(60000)}))),
         "Çizim listesi kesik"},
        {"too many shader positions",
         drawRectWith(paintWithShader(concat({Bytes{1}, rect(0, 0, 1, 1), f32(1), u32(0), u32(65537)}))),
         "Shader konumları"},
        {"tile mode 3", drawRectWith(paintWithShader(gradient(kLinearGradient, 2, 0, 10, 3))), "TileMode"},
        {"three colours, two positions", drawRectWith(paintWithShader(gradient(kLinearGradient, 3, 2))),
         "LinearGradient: geçersiz renk/konum"},
        {"one colour", drawRectWith(paintWithShader(gradient(kLinearGradient, 1, 0))),
         "LinearGradient: geçersiz renk/konum"},
        {"radial radius 0", drawRectWith(paintWithShader(gradient(kRadialGradient, 2, 0, 0))),
         "RadialGradient: geçersiz"},
        {"shader kind 4", drawRectWith(paintWithShader(gradient(4, 2, 0))), "Shader türü"},
        {"path fill type 4", drawPathWith({4, 0, 0, 0, 0, 0, 0, 0, 0}), "Path.FillType"},
        {"negative verb count", drawPathWith({0, 0xFF, 0xFF, 0xFF, 0xFF}), "Path"},
        {"huge verb count", drawPathWith({0, 0xFF, 0xFF, 0xFF, 0x7F}), "Çizim listesi kesik"},
        {"verb without its values", drawPathWith(concat({Bytes{0}, u32(1), Bytes{kLineTo}, u32(1), f32(1)})),
         "Path noktaları"},
        {"unknown verb", drawPathWith(concat({Bytes{0}, u32(1), Bytes{11}, u32(0)})), "Bilinmeyen yol komutu 11"},
    };
    auto p = testing::makePlatform();
    for (const Case& c : cases) {
        EXPECT_EQ(replayError(*p, c.list), c.error) << c.name;
        // The fuzzer's first byte picks the target: a bitmap here.
        qv::testing::writeSeed("draw_list_replay", c.name,
                               std::string(1, '\0') + std::string(c.list.begin(), c.list.end()));
    }
    EXPECT_EQ(replayError(*p, {}), "");
    EXPECT_EQ(replayError(*p, drawPathWith({kWinding, 1, 0, 0, 0, kClose, 0, 0, 0, 0})), "");
}

TEST(ReplayErrors, WhatWasDrawnBeforeTheBadCommandStays) {
    auto p = testing::makePlatform();
    Canvas c(8, 8);
    c.drawRect({0, 0, 4, 8}, solid(0xFF0000FF));
    c.saveLayerAlpha(nullptr, 255);
    c.drawRect({4, 0, 8, 8}, solid(0xFF00FF00));
    c.putByte(99);
    const ui::Bitmap target = p->createBitmap(8, 8);
    EXPECT_THROW(p->render(target, c.commands), std::runtime_error);
    const Pixels px = readBack(*p, target);
    EXPECT_EQ(px.at(1, 1), 0xFF0000FFu);
    EXPECT_EQ(px.at(6, 6), 0xFF00FF00u);  // the open layer was composited
}

TEST(ReplayLayers, LayerAlphaIsClampedAndBoundsClip) {
    auto p = testing::makePlatform();
    const Pixels px = readBack(*p, testing::drawn(*p, 30, 10, [](Canvas& c) {
        c.saveLayerAlpha(nullptr, 300);
        c.drawRect({0, 0, 10, 10}, solid(0xFFFF0000));
        c.restore();
        c.saveLayerAlpha(nullptr, -5);
        c.drawRect({10, 0, 20, 10}, solid(0xFFFF0000));
        c.restore();
        c.saveLayerAlpha(20, 0, 25, 10, 128);
        c.drawRect({20, 0, 30, 10}, solid(0xFFFF0000));
        c.restore();
    }));
    EXPECT_EQ(px.at(5, 5), 0xFFFF0000u);
    EXPECT_EQ(px.at(15, 5), 0u);
    EXPECT_LE(testing::colorDistance(px.at(22, 5), 0x80FF0000u), 1);
    EXPECT_EQ(px.at(27, 5), 0u);
}

TEST(ReplayShapes, ArcsOvalsLinesAndQuadraticCurves) {
    auto p = testing::makePlatform();
    const Pixels px = readBack(*p, testing::drawn(*p, 100, 100, [](Canvas& c) {
        c.drawArc({0, 0, 40, 40}, 0, -360, false, solid(0xFFFF0000));  // a full oval
        c.drawArc({50, 0, 90, 40}, 0, 90, true, solid(0xFF00FF00));    // the lower right quarter
        Paint hair = solid(0xFF0000FF);
        hair.style = kStroke;
        c.drawLine(0, 60.5f, 100, 60.5f, hair);
        // Under a quadratic from (0, 100) through (50, 50) to (100, 100): its middle is at y 75.
        c.putByte(kDrawPath);
        c.writePath({kWinding, {kMoveTo, kQuadTo, kClose}, {0, 100, 50, 50, 100, 100}});
        c.writePaint(solid(0xFFFFFF00));
    }));
    for (auto [x, y] : {std::pair{3, 20}, {37, 20}, {20, 3}, {20, 37}, {20, 20}})
        EXPECT_EQ(px.at(x, y), 0xFFFF0000u) << x << "," << y;
    EXPECT_EQ(px.at(80, 30), 0xFF00FF00u);
    EXPECT_EQ(px.at(60, 10), 0u);
    EXPECT_EQ(px.at(50, 60), 0xFF0000FFu);
    EXPECT_EQ(px.at(50, 59), 0u);
    EXPECT_EQ(px.at(50, 80), 0xFFFFFF00u);
    EXPECT_EQ(px.at(50, 72), 0u);
}

TEST(ReplayShapes, ATransparentShapeStillCastsItsShadow) {
    auto p = testing::makePlatform();
    Paint ghost = solid(0x00FF0000);
    ghost.shadowRadius = 4;
    ghost.shadowDx = 40;
    ghost.shadowColor = 0xFF000080;
    const Pixels px = readBack(*p, testing::drawn(*p, 100, 40, [&](Canvas& c) {
        c.drawRect({10, 10, 30, 30}, ghost);
    }));
    EXPECT_EQ(px.at(20, 20), 0u);
    EXPECT_EQ(px.at(60, 20), 0xFF000080u);  // the middle of the shadow is solid
    const std::uint32_t edge = px.alphaAt(50, 20);
    EXPECT_GT(edge, 60u);  // blurred across its edge
    EXPECT_LT(edge, 200u);
    EXPECT_EQ(px.alphaAt(40, 20), 0u);  // beyond three sigmas
}

TEST(ReplayBlend, UnboundedModesStayInsideTheClip) {
    auto p = testing::makePlatform();
    const Pixels px = readBack(*p, testing::drawn(*p, 30, 10, [](Canvas& c) {
        c.drawColor(0xFF0000FF, kSrc);
        c.save();
        c.clipRect({10, 0, 20, 10});
        c.drawColor(0x80FF0000, kSrcIn);
        c.restore();
    }));
    EXPECT_EQ(px.at(5, 5), 0xFF0000FFu);
    EXPECT_EQ(px.at(25, 5), 0xFF0000FFu);
    EXPECT_LE(testing::colorDistance(px.at(15, 5), 0x80FF0000u), 1);
}

TEST(ReplayBlend, ModulateMultipliesEveryPremultipliedChannel) {
    auto p = testing::makePlatform();
    const Pixels px = readBack(*p, testing::drawn(*p, 20, 10, [](Canvas& c) {
        c.drawColor(0xFF808080, kSrc);
        c.clipRect({0, 0, 10, 10});
        c.drawColor(0x80FF0000, kMultiply);
    }));
    // Premultiplied (0x80, 0, 0, 0x80) x (0x80, 0x80, 0x80, 0xFF): the alpha
    // halves too (Cairo's MULTIPLY would keep it opaque).
    EXPECT_LE(testing::colorDistance(px.at(5, 5), 0x80800000u), 1);
    EXPECT_EQ(px.at(15, 5), 0xFF808080u);
}

TEST(ReplayColorFilters, LightingMatrixAndBlendFiltersChangeTheColour) {
    auto p = testing::makePlatform();
    Paint lighting = solid(0xFF808080);
    lighting.colorFilterKind = kLighting;
    lighting.lightingMul = 0xFFFF0080;
    lighting.lightingAdd = 0x00001000;
    Paint matrix = solid(0xFF204060);
    matrix.colorFilterKind = kColorMatrix;
    // Red and blue swapped, green from a constant 255 (the fifth column is in 0..255).
    const float m[20] = {0, 0, 1, 0, 0, 0, 0, 0, 0, 255, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0};
    std::copy(std::begin(m), std::end(m), matrix.colorMatrix);
    Paint blend = solid(0xFF00FF00);
    blend.colorFilterKind = kBlendFilter;
    blend.blendColor = 0x80FF0000;
    blend.blendMode = kSrcIn;
    const Pixels px = readBack(*p, testing::drawn(*p, 30, 10, [&](Canvas& c) {
        c.drawRect({0, 0, 10, 10}, lighting);
        c.drawRect({10, 0, 20, 10}, matrix);
        c.drawRect({20, 0, 30, 10}, blend);
    }));
    EXPECT_LE(testing::colorDistance(px.at(5, 5), 0xFF801040u), 1);
    EXPECT_LE(testing::colorDistance(px.at(15, 5), 0xFF60FF20u), 1);
    EXPECT_LE(testing::colorDistance(px.at(25, 5), 0x80FF0000u), 1);
}

TEST(ReplayColorFilters, BitmapsAreFilteredThroughACachedCopy) {
    auto p = testing::makePlatform();
    const ui::Bitmap icon = p->decode(qv::testing::writePngRgba(4, 4, testing::solidRgba(4, 4, 0xFF404040)));
    Paint lighting;
    lighting.colorFilterKind = kLighting;
    lighting.lightingMul = 0xFFFFFFFF;
    lighting.lightingAdd = 0xFF400000;
    const auto draw = [&](Canvas& c) { c.drawBitmap(icon, nullptr, {0, 0, 4, 4}, &lighting); };
    EXPECT_EQ(readBack(*p, testing::drawn(*p, 4, 4, draw)).at(2, 2), 0xFF804040u);
    EXPECT_EQ(readBack(*p, testing::drawn(*p, 4, 4, draw)).at(1, 1), 0xFF804040u);
    EXPECT_EQ(readBack(*p, icon).at(0, 0), 0xFF404040u);
}

TEST(ReplayShaders, GradientsInterpolatePremultipliedColours) {
    auto p = testing::makePlatform();
    Paint fade;
    fade.setShader(ui::linearGradient(0, 0, 100, 0, 0xFFFF0000, 0x00000000, kClamp));
    Paint stops;
    stops.setShader(ui::linearGradientStops(0, 0, 100, 0, {0xFF0000FF, 0x400000FF, 0xFF00FF00}, {0, 0.5f, 1}, kClamp));
    const Pixels px = readBack(*p, testing::drawn(*p, 100, 20, [&](Canvas& c) {
        c.drawRect({0, 0, 100, 10}, fade);
        c.drawRect({0, 10, 100, 20}, stops);
    }));
    // Halfway to transparent black the colour stays red; only the alpha fades.
    const std::uint32_t mid = px.at(50, 5);
    EXPECT_NEAR(static_cast<int>(mid >> 24), 128, 3);
    EXPECT_GE((mid >> 16) & 0xFF, 250u);
    // Between blue at 0.25 alpha and opaque green the premultiplied blend leans to green.
    const std::uint32_t mixed = px.at(75, 15);
    EXPECT_NEAR(static_cast<int>(mixed >> 24), 159, 4);
    EXPECT_NEAR(static_cast<int>((mixed >> 8) & 0xFF), 205, 6);
    EXPECT_NEAR(static_cast<int>(mixed & 0xFF), 51, 6);
}

TEST(ReplayPaths, InverseFillsAndClipsCoverTheOutside) {
    auto p = testing::makePlatform();
    const Pixels px = readBack(*p, testing::drawn(*p, 40, 20, [](Canvas& c) {
        c.save();
        c.clipRect({0, 0, 20, 20});
        c.putByte(kDrawPath);
        c.writePath({kInverseWinding, {kAddRect}, {5, 5, 15, 15, 0}});
        c.writePaint(solid(0xFFFF0000));
        c.restore();
        c.save();
        c.putByte(kClipPath);
        c.writePath({kInverseEvenOdd, {kAddRect}, {25, 5, 35, 15, 0}});
        c.drawColor(0xFF00FF00, kSrcOver);
        c.restore();
    }));
    EXPECT_EQ(px.at(2, 2), 0xFF00FF00u);  // the inverse clip's green covers it
    EXPECT_EQ(px.at(10, 10), 0xFF00FF00u);
    EXPECT_EQ(px.at(30, 10), 0u);
    EXPECT_EQ(px.at(38, 2), 0xFF00FF00u);

    const Pixels red = readBack(*p, testing::drawn(*p, 20, 20, [](Canvas& c) {
        c.putByte(kDrawPath);
        c.writePath({kInverseWinding, {kAddRect}, {5, 5, 15, 15, 0}});
        c.writePaint(solid(0xFFFF0000));
    }));
    EXPECT_EQ(red.at(2, 2), 0xFFFF0000u);
    EXPECT_EQ(red.at(10, 10), 0u);
}

TEST(ReplayMatrices, LevelsThatCannotBeInvertedDrawNothingUntilRestored) {
    auto p = testing::makePlatform();
    const Pixels px = readBack(*p, testing::drawn(*p, 20, 10, [](Canvas& c) {
        c.save();
        c.scale(0, 0);
        c.drawRect({0, 0, 10, 10}, solid(0xFFFF0000));
        c.clipRect({0, 0, 1, 1});
        c.drawColor(0xFF0000FF, kSrcOver);  // the clip is empty now
        c.restore();
        c.save();
        c.translate(std::nanf(""), 0);
        c.drawRect({0, 0, 10, 10}, solid(0xFFFF0000));
        c.restore();
        c.drawRect({10, 0, 20, 10}, solid(0xFF00FF00));
    }));
    EXPECT_EQ(px.at(5, 5), 0u);
    EXPECT_EQ(px.at(15, 5), 0xFF00FF00u);
}

ui::Bitmap checkerboard(CairoPlatform& p, int side) {
    std::string rgba;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            rgba += (x + y) % 2 == 0 ? std::string("\xFF\xFF\xFF\xFF", 4) : std::string("\x00\x00\x00\xFF", 4);
    return p.decode(qv::testing::writePngRgba(side, side, rgba));
}

TEST(ReplayBitmaps, SmallDrawsOfMidSizedSquaresUseMipmaps) {
    auto p = testing::makePlatform();
    const ui::Bitmap board = checkerboard(*p, 128);
    Paint smooth;
    // At 40 px (a factor of 3.2) plain bilinear samples land near single
    // texels and alias to near black or white; the mipmap levels are grey.
    const Pixels px = readBack(*p, testing::drawn(*p, 80, 40, [&](Canvas& c) {
        c.drawBitmap(board, nullptr, {0, 0, 40, 40}, &smooth);
        c.drawBitmap(board, nullptr, {40, 0, 80, 40}, nullptr);
    }));
    for (int x = 0; x < 40; ++x) {
        const int grey = static_cast<int>(px.at(x, 9) & 0xFF);
        EXPECT_NEAR(grey, 128, 16) << x;
    }
    const int nearest = static_cast<int>(px.at(50, 9) & 0xFF);
    EXPECT_TRUE(nearest == 0 || nearest == 255) << nearest;
}

TEST(ReplayBitmaps, SourceRectanglesNeverSampleOutsideThemselves) {
    auto p = testing::makePlatform();
    std::string rgba = testing::solidRgba(4, 1, 0xFF00FF00);
    rgba.replace(0, 4, "\xFF\x00\x00\xFF", 4);
    rgba.replace(12, 4, "\x00\x00\xFF\xFF", 4);
    const ui::Bitmap strip = p->decode(qv::testing::writePngRgba(4, 1, rgba));
    Paint smooth;
    const RectF source{1, 0, 3, 1};
    const Pixels px = readBack(*p, testing::drawn(*p, 40, 10, [&](Canvas& c) {
        c.drawBitmap(strip, &source, {0, 0, 40, 10}, &smooth);
    }));
    EXPECT_EQ(px.at(0, 5), 0xFF00FF00u);
    EXPECT_EQ(px.at(39, 5), 0xFF00FF00u);
}

TEST(ReplayBitmaps, ABitmapDrawnOntoItselfIsCopiedFirst) {
    auto p = testing::makePlatform();
    const std::string rgba(
        "\xFF\x00\x00\xFF"
        "\x00\xFF\x00\xFF"
        "\x00\x00\xFF\xFF"
        "\xFF\xFF\xFF\xFF",
        16);
    const ui::Bitmap target =
        p->createBitmapFromRgba(4, 1, reinterpret_cast<const std::uint8_t*>(rgba.data()), rgba.size(), true);
    Canvas c(4, 1);
    c.drawBitmap(target, nullptr, {1, 0, 5, 1}, nullptr);
    p->render(target, c.commands);
    const Pixels px = readBack(*p, target);
    EXPECT_EQ(px.words, (std::vector<std::uint32_t>{0xFFFF0000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF}));
}

TEST(ReplayBitmaps, IconShadowsTakeThePictureAndTheShadowAlpha) {
    auto p = testing::makePlatform();
    const ui::Bitmap icon = p->decode(qv::testing::writePngRgba(10, 10, testing::solidRgba(10, 10, 0xFF0000FF)));
    Paint shadowed;
    shadowed.shadowRadius = 3;
    shadowed.shadowDx = 14;
    shadowed.shadowColor = 0x80000000;
    const Pixels px = readBack(*p, testing::drawn(*p, 40, 20, [&](Canvas& c) {
        c.drawBitmap(icon, nullptr, {5, 5, 15, 15}, &shadowed);
    }));
    EXPECT_EQ(px.at(10, 10), 0xFF0000FFu);
    EXPECT_LE(testing::colorDistance(px.at(24, 10), 0x800000FFu), 4);
    EXPECT_EQ(px.at(36, 10), 0u);
}

TEST(ReplayBitmaps, MappingsCairoCannotTakeAreLeftOutAndDrawingGoesOn) {
    auto p = testing::makePlatform();
    const ui::Bitmap icon = p->decode(qv::testing::writePngRgba(16, 16, testing::solidRgba(16, 16, 0xFF0000FF)));
    Paint shadowed;
    shadowed.shadowRadius = 2;
    shadowed.shadowDx = 1e30f;
    shadowed.shadowColor = 0xFF000000;
    Paint tiled;
    tiled.setShader(std::make_shared<ui::Shader>());
    tiled.shader->kind = kBitmapShader;
    tiled.shader->bitmap = static_cast<std::uint32_t>(icon.handle);
    tiled.shader->hasLocalMatrix = true;
    tiled.shader->localMatrix[0] = 1e-7f;
    const Pixels px = readBack(*p, testing::drawn(*p, 20, 10, [&](Canvas& c) {
        c.drawBitmap(icon, nullptr, {0, 0, 1e-6f, 10}, nullptr);  // 16 million picture pixels per device pixel
        c.drawBitmap(icon, nullptr, {0, 0, 1e28f, -1e34f}, &shadowed);
        c.drawRect({0, 0, 10, 10}, tiled);
        c.drawRect({10, 0, 20, 10}, solid(0xFF00FF00));
    }));
    EXPECT_EQ(px.at(15, 5), 0xFF00FF00u);
}

TEST(ReplayPass, TheWindowPassSwallowsErrorsAndKeepsThePicture) {
    auto p = testing::makePlatform();
    cairo_surface_t* window = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    cairo_t* cr = cairo_create(window);
    GpuDrawListPass pass;
    EXPECT_EQ(pass.run(p->replayer(), cr, nullptr), 0.0);
    const Bytes empty;
    pass.run(p->replayer(), cr, &empty);
    EXPECT_EQ(pass.passes(), 0u);
    const Bytes list = concat({Bytes{kDrawColor}, u32(0xFFFF0000), Bytes{kSrc, 77}});
    EXPECT_GE(pass.run(p->replayer(), cr, &list), 0.0);
    EXPECT_EQ(pass.passes(), 1u);
    cairo_surface_flush(window);
    EXPECT_EQ(reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(window))[9], 0xFFFF0000u);
    cairo_destroy(cr);
    cairo_surface_destroy(window);
}

}  // namespace
}  // namespace qv::render
