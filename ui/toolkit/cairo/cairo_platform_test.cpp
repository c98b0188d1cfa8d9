#include "ui/toolkit/cairo/cairo_platform.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <stdexcept>

#include "testing/fixtures/image_writer.h"
#include "testing/support/seeds.h"
#include "ui/toolkit/cairo/test_support.h"

namespace qv::render {
namespace {

using testing::Pixels;
using testing::readBack;

// A PNG whose header claims the size; its data holds nothing.
std::string pngClaiming(std::uint32_t width, std::uint32_t height) {
    using namespace qv::testing;
    return std::string(pngSignature()) + pngChunk("IHDR", pngHeaderBody(width, height, 8, 6)) +
           pngChunk("IDAT", zlibStored("")) + pngChunk("IEND", "");
}

std::string pngOf(int w, int h, std::uint32_t argb) {
    return qv::testing::writePngRgba(w, h, testing::solidRgba(w, h, argb));
}

template <typename E>
void expectError(const std::function<void()>& f, const char* text) {
    try {
        f();
        ADD_FAILURE() << "no error, expected " << text;
    } catch (const E& e) {
        EXPECT_STREQ(e.what(), text);
    }
}

TEST(CairoBitmaps, CreateChecksSizesAndIssuesHandlesInOrder) {
    auto p = testing::makePlatform();
    expectError<std::invalid_argument>([&] { p->createBitmap(0, 5); }, "width and height must be > 0");
    expectError<std::invalid_argument>([&] { p->createBitmap(5, -1); }, "width and height must be > 0");
    EXPECT_EQ(p->createBitmap(1, 1), (ui::Bitmap{1, 1, 1}));
    EXPECT_EQ(p->createBitmap(3, 2), (ui::Bitmap{2, 3, 2}));
    // Beyond 16,384 a side or 16,777,216 pixels: refused before any allocation.
    expectError<std::runtime_error>([&] { p->createBitmap(16385, 1); }, "Bitmap bellek");
    expectError<std::runtime_error>([&] { p->createBitmap(4097, 4097); }, "Bitmap bellek");
    const ui::Bitmap fresh = p->createBitmap(4, 3);
    const Pixels px = readBack(*p, fresh);
    EXPECT_EQ(px.words, std::vector<std::uint32_t>(12, 0u));
}

TEST(CairoBitmaps, AfterTheWrapHandlesStillInUseArePassedOver) {
    auto p = testing::makePlatform();
    const ui::Bitmap first = p->createBitmap(2, 2);
    ASSERT_EQ(first.handle, 1);
    p->render(first, {21, 0x00, 0x00, 0xFF, 0xFF, 1});  // fill opaque red
    p->bitmaps().setNextHandle(BitmapTable::kLastHandle);
    EXPECT_EQ(p->createBitmap(1, 1).handle, BitmapTable::kLastHandle);
    EXPECT_EQ(p->createBitmap(1, 1).handle, 2);
    EXPECT_EQ(readBack(*p, first).at(1, 1), 0xFFFF0000u);
}

TEST(CairoBitmaps, ReleaseZeroesTheRecordAndLaterUsesFail) {
    auto p = testing::makePlatform();
    ui::Bitmap b = p->createBitmap(2, 2);
    const ui::Bitmap copy = b;
    p->release(b);
    EXPECT_EQ(b, ui::Bitmap{});
    p->release(b);
    std::vector<std::uint32_t> out{1, 2, 3};
    p->readPixels(copy, out);
    EXPECT_TRUE(out.empty());
    expectError<std::invalid_argument>([&] { p->render(copy, {}); }, "render: bitmap yok");
    expectError<std::invalid_argument>([&] { p->crop(copy, 0, 0, 1, 1); }, "crop: bitmap yok");
}

TEST(CairoBitmaps, CropChecksTheRectangleWithoutOverflow) {
    auto p = testing::makePlatform();
    const ui::Bitmap src = p->decode(pngOf(10, 4, 0xFF00FF00));
    ASSERT_EQ(src.width, 10);
    struct Case {
        int x, y, w, h;
    };
    for (const Case& c : {Case{2, 0, 9, 1}, Case{0, 0, 0, 1}, Case{-1, 0, 2, 2}, Case{0, 0, 1, -3}, Case{0, 3, 1, 2},
                          Case{INT_MAX - 1, 0, 5, 1}, Case{0, INT_MAX, 1, 1}}) {
        expectError<std::invalid_argument>([&] { p->crop(src, c.x, c.y, c.w, c.h); },
                                           "x + width must be <= bitmap.width()");
    }
    expectError<std::invalid_argument>([&] { p->crop(ui::Bitmap{}, 0, 0, 1, 1); }, "crop: bitmap yok");
    const ui::Bitmap part = p->crop(src, 8, 1, 2, 3);
    EXPECT_EQ(part.width, 2);
    EXPECT_EQ(part.height, 3);
    EXPECT_EQ(readBack(*p, part).at(1, 2), 0xFF00FF00u);
}

TEST(CairoBitmaps, RgbaBlocksAreCheckedAndConverted) {
    auto p = testing::makePlatform();
    const std::string block =
        "\x10\x20\x30\x40"
        "\x01\x02\x03\x04";
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(block.data());
    EXPECT_THROW(p->createBitmapFromRgba(2, 2, bytes, block.size(), false), std::invalid_argument);
    EXPECT_THROW(p->createBitmapFromRgba(2, 1, nullptr, 0, false), std::invalid_argument);
    EXPECT_THROW(p->createBitmapFromRgba(0, 1, bytes, block.size(), false), std::invalid_argument);
    const ui::Bitmap premul = p->createBitmapFromRgba(2, 1, bytes, block.size(), false);
    const ui::Bitmap opaque = p->createBitmapFromRgba(2, 1, bytes, block.size(), true);
    // Premultiplied (0x10, 0x20, 0x30) at alpha 0x40 reads back unpremultiplied.
    EXPECT_EQ(readBack(*p, premul).at(0, 0), 0x404080BFu);
    EXPECT_EQ(readBack(*p, opaque).at(0, 0), 0xFF102030u);
    EXPECT_EQ(readBack(*p, opaque).at(1, 0), 0xFF010203u);
}

// A small JPEG whose frame header claims another size.
std::string jpegClaiming(int width, int height) {
    std::string file = testing::encodeJpeg(8, 8, std::string(8 * 8 * 3, '\x80'), 90);
    for (std::size_t i = 2; i + 9 < file.size(); ++i) {
        if (static_cast<unsigned char>(file[i]) == 0xFF && static_cast<unsigned char>(file[i + 1]) == 0xC0) {
            file[i + 5] = static_cast<char>(height >> 8);
            file[i + 6] = static_cast<char>(height);
            file[i + 7] = static_cast<char>(width >> 8);
            file[i + 8] = static_cast<char>(width);
            break;
        }
    }
    return file;
}

// A lossless WebP header (no image data) of the given size.
std::string webpClaiming(std::uint32_t width, std::uint32_t height) {
    const std::uint32_t bits = (width - 1) | ((height - 1) << 14);
    std::string vp8l = "\x2F";
    for (int i = 0; i < 4; ++i) vp8l.push_back(static_cast<char>(bits >> (8 * i)));
    vp8l += std::string(16, '\0');
    std::string chunk = "VP8L";
    for (int i = 0; i < 4; ++i) chunk.push_back(static_cast<char>(vp8l.size() >> (8 * i)));
    chunk += vp8l;
    std::string file = "RIFF";
    const std::size_t riff = 4 + chunk.size();
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<char>(riff >> (8 * i)));
    return file + "WEBP" + chunk;
}

TEST(CairoDecode, WhatCannotBeReadGivesTheEmptyRecord) {
    const std::string gif = "GIF89a\x01\x00\x01\x00\x00\x00\x00;";
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"text", "hello, not a picture"},
        {"gif", gif},
        {"png signature only", std::string("\x89PNG\r\n\x1a\n", 8)},
        {"png over the pixel cap", pngClaiming(20000, 20000)},
        {"png over the side cap", pngClaiming(16385, 1)},
        {"webp over the pixel cap", webpClaiming(16383, 1025)},
        {"jpeg over the side cap", jpegClaiming(20000, 8)},
        {"jpeg over the pixel cap", jpegClaiming(4097, 4097)},
        {"riff without webp", "RIFF\x10\0\0\0WAVEfmt \0\0\0\0"},
    };
    auto p = testing::makePlatform();
    for (const Case& c : cases) {
        EXPECT_EQ(p->decode(c.bytes), ui::Bitmap{}) << c.name;
        qv::testing::writeSeed("picture_decode", c.name, c.bytes);
    }
    EXPECT_EQ(p->bitmaps().size(), 0u);
}

TEST(CairoDecode, PicturesDecodePremultipliedInEveryFormat) {
    auto p = testing::makePlatform();
    std::string rgba = testing::solidRgba(4, 4, 0xFF2060A0);
    rgba[4 * 5 + 3] = '\x80';  // pixel (1, 1) half transparent
    const std::string png = qv::testing::writePngRgba(4, 4, rgba);
    const std::string webp = testing::encodeWebp(4, 4, rgba, true);
    std::string rgb;
    for (int i = 0; i < 16; ++i) rgb += "\x20\x60\xA0";
    const std::string jpeg = testing::encodeJpeg(4, 4, rgb, 95);
    for (const auto& [name, file] : {std::pair{"png", png}, std::pair{"webp", webp}}) {
        const ui::Bitmap b = p->decode(file);
        ASSERT_EQ(b.width, 4) << name;
        const Pixels px = readBack(*p, b);
        EXPECT_EQ(px.at(0, 0), 0xFF2060A0u) << name;
        EXPECT_LE(testing::colorDistance(px.at(1, 1), 0x802060A0u), 1) << name;
        qv::testing::writeSeed("picture_decode", name, file);
    }
    const ui::Bitmap j = p->decode(jpeg);
    ASSERT_EQ(j.height, 4);
    EXPECT_LE(testing::colorDistance(readBack(*p, j).at(2, 2), 0xFF2060A0u), 6);
    qv::testing::writeSeed("picture_decode", "jpeg", jpeg);
}

TEST(CairoDecode, CutOrDamagedFilesKeepWhatWasDecoded) {
    auto p = testing::makePlatform();
    const std::string png = pngOf(32, 32, 0xFF0000FF);
    std::string damagedCrc = png;
    damagedCrc[png.size() - 13] ^= 0x55;  // the CRC of the last data chunk
    std::string lossy;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) lossy += {static_cast<char>(x * 4), static_cast<char>(y * 4), '\x40', '\xFF'};
    const std::string webp = testing::encodeWebp(64, 64, lossy, false);
    std::string noisyRgb;
    for (int i = 0; i < 64 * 64 * 3; ++i) noisyRgb.push_back(static_cast<char>((i * 7919) % 251));
    const std::string jpeg = testing::encodeJpeg(64, 64, noisyRgb, 90);
    struct Case {
        const char* name;
        std::string bytes;
        int width;
    };
    const Case cases[] = {
        {"png cut in its data", png.substr(0, png.size() / 2), 32},
        {"png with a bad checksum", damagedCrc, 32},
        {"webp cut in its data", webp.substr(0, webp.size() * 2 / 3), 64},
        {"jpeg cut in its data", jpeg.substr(0, jpeg.size() - jpeg.size() / 4), 64},
    };
    for (const Case& c : cases) {
        const ui::Bitmap b = p->decode(c.bytes);
        EXPECT_EQ(b.width, c.width) << c.name;
        EXPECT_EQ(b.height, c.width) << c.name;
        qv::testing::writeSeed("picture_decode", c.name, c.bytes);
    }
    const Pixels cut = readBack(*p, p->decode(png.substr(0, png.size() / 2)));
    EXPECT_EQ(cut.at(0, 0), 0xFF0000FFu);  // the first rows were decoded
    EXPECT_EQ(cut.at(31, 31), 0u);         // the rest stays transparent
}

}  // namespace
}  // namespace qv::render
