#include "platform/pc/cursor/cursor_file.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "testing/fixtures/cursor_writer.h"
#include "testing/fixtures/image_writer.h"
#include "testing/support/seeds.h"

namespace {

using qv::testing::CursorDibSpec;
using qv::testing::writeCursorDib;
using qv::testing::writeCursorFile;

// SDL makes cursors for its video driver: X11 under Xvfb.
class CursorFile : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display (xvfb-run)";
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override {
        pc::releaseCursors();
        SDL_Quit();
    }
    static const pc::Cursor& slot(int index) { return *pc::cursorTable().slots[index]; }
};

// Every file a test loads also seeds the cursor file fuzzer.
bool load(int slot, const std::string& file) {
    qv::testing::writeSeed("cursor_file", std::to_string(std::hash<std::string>{}(file)), file);
    return pc::loadCursor(slot, file);
}

// A 32-bit cursor with alpha of its own: a 2 x 2 picture.
std::string alphaCursorFile(uint16_t hotX = 1, uint16_t hotY = 0) {
    CursorDibSpec spec;
    spec.width = 2;
    spec.height = 2;
    spec.pixels = {0x80FF0000, 0xFF00FF00, 0x00000000, 0x400000FF};
    return writeCursorFile(hotX, hotY, writeCursorDib(spec));
}

TEST_F(CursorFile, ColourWithAlphaIsKeptAsItIsWithItsHotspot) {
    ASSERT_TRUE(load(0, alphaCursorFile(1, 0)));
    const pc::Cursor& cursor = slot(0);
    EXPECT_EQ(cursor.sdlPixels, (std::vector<std::uint32_t>{0x80FF0000, 0xFF00FF00, 0x00000000, 0x400000FF}));
    EXPECT_EQ(cursor.hotspotX, 1);
    EXPECT_EQ(cursor.hotspotY, 0);
    EXPECT_NE(cursor.sdl, nullptr);
}

TEST_F(CursorFile, MaskOnlyColourBecomesAnAlphaCursor) {
    // 24 bits, so no alpha of its own: opaque where the mask is clear,
    // fully transparent where it is set over black.
    CursorDibSpec spec;
    spec.width = 32;
    spec.height = 32;
    spec.bitCount = 24;
    spec.pixels.assign(32 * 32, 0x000000);
    spec.transparent.assign(32 * 32, 1);
    spec.pixels[0] = 0x123456;
    spec.transparent[0] = 0;
    spec.pixels[33] = 0x000000;  // opaque black
    spec.transparent[33] = 0;
    ASSERT_TRUE(load(1, writeCursorFile(5, 7, writeCursorDib(spec))));
    const pc::Cursor& cursor = slot(1);
    ASSERT_EQ(cursor.sdlPixels.size(), 32u * 32u);
    EXPECT_EQ(cursor.sdlPixels[0], 0xFF123456u);
    EXPECT_EQ(cursor.sdlPixels[33], 0xFF000000u);
    EXPECT_EQ(cursor.sdlPixels[1], 0u);
    EXPECT_EQ(cursor.sdlPixels[1023], 0u);
    EXPECT_TRUE(cursor.inverse.empty());
    EXPECT_EQ(cursor.hotspotX, 5);
    EXPECT_EQ(cursor.hotspotY, 7);
}

TEST_F(CursorFile, ScreenInvertingColourCursorStaysClassic) {
    CursorDibSpec spec;
    spec.width = 8;
    spec.height = 2;
    spec.bitCount = 8;
    spec.palette = {0x000000, 0xFFFFFF, 0x00FF00};
    spec.pixels = {2, 0, 1, 0, 0, 0, 0, 0, /**/ 0, 0, 0, 0, 0, 0, 0, 0};
    spec.transparent = {0, 1, 1, 1, 1, 1, 1, 1, /**/ 1, 1, 1, 1, 1, 1, 1, 1};  // pixel 2 inverts
    ASSERT_TRUE(load(2, writeCursorFile(0, 1, writeCursorDib(spec))));
    const pc::Cursor& cursor = slot(2);
    EXPECT_EQ(pc::toAlphaCursor(cursor), nullptr);
    // SDL has no colour inversion: the inverting pixel shows its colour.
    EXPECT_EQ(cursor.sdlPixels[0], 0xFF00FF00u);
    EXPECT_EQ(cursor.sdlPixels[1], 0u);
    EXPECT_EQ(cursor.sdlPixels[2], 0xFFFFFFFFu);
    EXPECT_EQ(cursor.colour[2], 0x00FFFFFFu) << "the picture itself is kept";
}

TEST_F(CursorFile, MonochromeCursorKeepsItsFourKindsOfPixel) {
    // black, white, screen, inverted screen; width 10 pads to 16 for SDL.
    CursorDibSpec spec;
    spec.width = 10;
    spec.height = 1;
    spec.bitCount = 1;
    spec.palette = {0x000000, 0xFFFFFF};
    spec.pixels = {0, 1, 0, 1, 0, 0, 0, 0, 0, 0};
    spec.transparent = {0, 0, 1, 1, 1, 1, 1, 1, 1, 1};
    ASSERT_TRUE(load(3, writeCursorFile(9, 0, writeCursorDib(spec))));
    const pc::Cursor& cursor = slot(3);
    EXPECT_TRUE(cursor.colour.empty());
    EXPECT_TRUE(cursor.sdlPixels.empty());
    EXPECT_EQ(cursor.sdlData, (std::vector<std::uint8_t>{0b1001'0000, 0}));
    EXPECT_EQ(cursor.sdlMask, (std::vector<std::uint8_t>{0b1100'0000, 0}));
    EXPECT_EQ(cursor.hotspotX, 9);
}

TEST_F(CursorFile, PngImageKeepsItsAlpha) {
    const std::string rgba("\xFF\x00\x00\x80" "\x00\x00\xFF\x00", 8);
    ASSERT_TRUE(load(4, writeCursorFile(1, 0, qv::testing::writePngRgba(2, 1, rgba))));
    EXPECT_EQ(slot(4).sdlPixels, (std::vector<std::uint32_t>{0x80FF0000, 0x000000FF}));
}

TEST_F(CursorFile, LoadingIntoTheCurrentSlotMakesTheNewCursorCurrent) {
    ASSERT_TRUE(load(5, alphaCursorFile()));
    ASSERT_TRUE(load(6, alphaCursorFile()));
    pc::cursorTable().current = pc::cursorTable().slots[5].get();
    ASSERT_TRUE(load(5, alphaCursorFile(0, 1)));
    EXPECT_EQ(pc::cursorTable().current, pc::cursorTable().slots[5].get());
    EXPECT_EQ(pc::cursorTable().current->hotspotY, 1);
    ASSERT_TRUE(load(6, alphaCursorFile()));
    EXPECT_EQ(pc::cursorTable().current, pc::cursorTable().slots[5].get()) << "another slot leaves the current alone";
}

TEST_F(CursorFile, ABrokenFileIsRefusedWholeAndTheSlotKeepsItsCursor) {
    const std::string good = alphaCursorFile();
    CursorDibSpec dib;
    dib.width = 2;
    dib.height = 2;
    dib.pixels = {1, 2, 3, 4};
    auto changedDib = [&](const std::function<void(CursorDibSpec&)>& change) {
        CursorDibSpec spec = dib;
        change(spec);
        return writeCursorFile(0, 0, writeCursorDib(spec));
    };
    auto patched = [&](std::size_t at, std::string_view bytes) {
        std::string file = good;
        file.replace(at, bytes.size(), bytes);
        return file;
    };
    struct Case {
        const char* name;
        std::string file;
        int slot = 7;
    };
    const Case cases[] = {
        {"TwentyOneBytes", good.substr(0, 21)},
        {"Reserved", patched(0, std::string("\x01\x00", 2))},
        {"IconType", writeCursorFile(0, 0, writeCursorDib(dib), 1)},
        {"NoEntries", patched(4, std::string("\x00\x00", 2))},
        {"OffsetAtTheEnd", patched(18, [&] {
             const auto size = static_cast<std::uint32_t>(good.size());
             return std::string{static_cast<char>(size), static_cast<char>(size >> 8), 0, 0};
         }())},
        {"ImageRunsPastTheEnd", patched(14, std::string("\xFF\x00\x00\x00", 4))},
        {"ImageSizeOverflows", patched(14, std::string("\xFF\xFF\xFF\xFF", 4))},
        {"CutOffMask", [&] {
             const std::string bitmap = writeCursorDib(dib);
             return writeCursorFile(0, 0, bitmap.substr(0, bitmap.size() - 1));
         }()},
        {"SixteenBits", changedDib([](CursorDibSpec& s) { s.bitCount = 16; })},
        {"Compressed", changedDib([](CursorDibSpec& s) { s.compression = 1; })},
        {"ZeroWidth", changedDib([](CursorDibSpec& s) { s.width = 0; s.pixels.clear(); })},
        {"TooWide", changedDib([](CursorDibSpec& s) { s.width = 1025; s.height = 1; s.pixels.assign(1025, 0); })},
        {"PaletteTooLarge", changedDib([](CursorDibSpec& s) {
             s.bitCount = 1;
             s.palette = {0, 0xFFFFFF, 0xFF};
         })},
        {"BrokenPng", writeCursorFile(0, 0, std::string("\x89PNG\r\n\x1a\n" "garbage", 15))},
        {"HotspotOutsideThePicture", writeCursorFile(2, 0, writeCursorDib(dib))},
        {"SlotAboveSeven", good, 8},
        {"NegativeSlot", good, -1},
    };
    ASSERT_TRUE(load(7, good));
    const pc::Cursor* before = pc::cursorTable().slots[7].get();
    for (const Case& c : cases) {
        EXPECT_FALSE(load(c.slot, c.file)) << c.name;
        EXPECT_EQ(pc::cursorTable().slots[7].get(), before) << c.name;
    }
}

}  // namespace
