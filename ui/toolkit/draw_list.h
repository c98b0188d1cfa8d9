#pragma once

#include <cstdint>

// The byte format of a draw list, shared by the recording canvas that writes
// it and the replayer that plays it. A command is an opcode byte and its
// operands; integers and floats are 32-bit little-endian, strings an int32
// byte length and UTF-8 bytes, colours ARGB words, rectangles left, top,
// right, bottom.
namespace qv::ui::draw_list {

enum Op : std::uint8_t {
    kSave = 1,
    kSaveLayerAlpha = 2,  // int32 alpha; over the whole clip
    kRestore = 3,
    kRestoreToCount = 4,          // int32 count
    kTranslate = 5,               // dx, dy
    kScale = 6,                   // sx, sy
    kRotate = 7,                  // degrees
    kConcat = 8,                  // 9 floats, row-major 3x3
    kClipRect = 9,                // rectangle
    kClipPath = 10,               // path
    kDrawRect = 11,               // rectangle, paint
    kDrawRoundRect = 12,          // rectangle, rx, ry, paint
    kDrawCircle = 13,             // cx, cy, radius, paint
    kDrawOval = 14,               // rectangle, paint
    kDrawLine = 15,               // x0, y0, x1, y1, paint
    kDrawPath = 16,               // path, paint
    kDrawText = 17,               // string, x, baseline y, paint
    kDrawBitmapRect = 18,         // handle, has-source byte, [source], destination, has-paint byte, [paint]
    kDrawBitmap = 19,             // handle, x, y, has-paint byte, [paint]
    kDrawBitmapMatrix = 20,       // handle, 9 floats, has-paint byte, [paint]
    kDrawColor = 21,              // colour, PorterDuff byte
    kSaveLayerAlphaBounded = 22,  // rectangle, int32 alpha
    kScaleAbout = 23,             // sx, sy, px, py
    kRotateAbout = 24,            // degrees, px, py
    kDrawArc = 25,                // oval, start, sweep, use-centre byte, paint
};

// PorterDuff modes as the list stores them (one byte).
enum PorterDuff : std::uint8_t {
    kClear = 0,
    kSrc = 1,
    kDst = 2,
    kSrcOver = 3,
    kDstOver = 4,
    kSrcIn = 5,
    kDstIn = 6,
    kSrcOut = 7,
    kDstOut = 8,
    kSrcAtop = 9,
    kDstAtop = 10,
    kXor = 11,
    kDarken = 12,
    kLighten = 13,
    kMultiply = 14,  // replayed as modulate: every premultiplied channel multiplied
    kScreen = 15,
    kAdd = 16,
    kOverlay = 17,
};
inline constexpr std::uint8_t kLastPorterDuff = kOverlay;

// Path verbs, fill types and the values each verb takes.
enum PathVerb : std::uint8_t {
    kMoveTo = 1,        // x, y
    kLineTo = 2,        // x, y
    kQuadTo = 3,        // x1, y1, x2, y2
    kCubicTo = 4,       // x1, y1, x2, y2, x3, y3
    kClose = 5,         // -
    kAddRect = 6,       // l, t, r, b, direction
    kAddOval = 7,       // l, t, r, b, direction
    kAddRoundRect = 8,  // l, t, r, b, rx, ry, direction
    kAddCircle = 9,     // cx, cy, radius, direction
    kArcTo = 10,        // l, t, r, b, start, sweep, force move
};
enum FillType : std::uint8_t { kWinding = 0, kEvenOdd = 1, kInverseWinding = 2, kInverseEvenOdd = 3 };

// Paint enums.
enum Style : std::uint8_t { kFill = 0, kStroke = 1, kFillAndStroke = 2 };
enum Align : std::uint8_t { kAlignLeft = 0, kAlignCenter = 1, kAlignRight = 2 };
enum Cap : std::uint8_t { kButtCap = 0, kRoundCap = 1, kSquareCap = 2 };
enum Join : std::uint8_t { kMiterJoin = 0, kRoundJoin = 1, kBevelJoin = 2 };
enum ColorFilterKind : std::uint8_t { kNoFilter = 0, kLighting = 1, kColorMatrix = 2, kBlendFilter = 3 };
enum ShaderKind : std::uint8_t { kNoShader = 0, kLinearGradient = 1, kRadialGradient = 2, kBitmapShader = 3 };
enum TileMode : std::uint8_t { kClamp = 0, kRepeat = 1, kMirror = 2 };

// Paint flag bits.
inline constexpr std::uint32_t kAntiAlias = 1;
inline constexpr std::uint32_t kFilterBitmap = 2;
inline constexpr std::uint32_t kDither = 4;

}  // namespace qv::ui::draw_list
