#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

struct SDL_Cursor;

// The game's cursors, read from .cur files into eight slots. A cursor keeps
// the picture it was made from (what Windows keeps as its colour and mask
// bitmaps) next to the cursor SDL made from it, so that the conversion to an
// alpha cursor works on the same pixels as on Windows.
//
// Main thread only; the video system must be running (SDL makes cursors for
// its video driver, and a driver without cursors refuses every load).
namespace pc {

struct Cursor {
    Cursor() = default;
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;
    ~Cursor();

    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t hotspotX = 0;
    std::int32_t hotspotY = 0;
    // Colour picture, rows top-down, 0xAARRGGBB; empty for a monochrome cursor.
    std::vector<std::uint32_t> colour;
    // Per pixel: the AND mask lets the screen show through.
    std::vector<std::uint8_t> transparent;
    // Monochrome cursors only, per pixel: the XOR bit (white, or inverting
    // where the screen shows through).
    std::vector<std::uint8_t> inverse;

    // What SDL was given: the ARGB pixels of a colour cursor, or the data and
    // mask rows (1 bit per pixel, most significant first, width padded to 8)
    // of a monochrome one.
    std::vector<std::uint32_t> sdlPixels;
    std::vector<std::uint8_t> sdlData;
    std::vector<std::uint8_t> sdlMask;
    SDL_Cursor* sdl = nullptr;
};

inline constexpr std::int32_t kCursorSlots = 8;

// Slots 0..7 of loaded cursors and the one in use (one of them, or none).
struct CursorTable {
    std::unique_ptr<Cursor> slots[kCursorSlots];
    const Cursor* current = nullptr;
};

CursorTable& cursorTable();

// The picture of the first image of a .cur file, without an SDL cursor;
// none when the file breaks a rule.
std::unique_ptr<Cursor> readCursorFile(std::string_view bytes);

// Replaces the slot's cursor with the first image of a .cur file (a DIB of
// 1, 4, 8, 24 or 32 bits, or a PNG) as an alpha cursor where it can be one.
// A file that breaks a rule, or a cursor SDL cannot make, leaves the slot as
// it was and gives false.
bool loadCursor(std::int32_t slot, std::string_view bytes);

// The cursor with per-pixel alpha instead of AND and XOR masks; none for a
// monochrome cursor, one that inverts the screen, or one SDL cannot make.
std::unique_ptr<Cursor> toAlphaCursor(const Cursor& cursor);

// Frees every slot; the shell's tear-down calls it before SDL stops.
void releaseCursors();

}  // namespace pc
