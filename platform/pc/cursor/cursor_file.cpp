#include "platform/pc/cursor/cursor_file.h"

#include <SDL.h>

#include <stdexcept>
#include <string>

#include "core/image/decoders.h"
#include "core/image/image_bytes.h"

namespace pc {
namespace {

using qv::core::image_detail::ImageBytes;

// .cur file header (all little-endian).
constexpr std::size_t kFileHeaderSize = 22;
constexpr std::size_t kReservedAt = 0;
constexpr std::size_t kTypeAt = 2;
constexpr std::size_t kCountAt = 4;
constexpr std::size_t kHotspotXAt = 10;
constexpr std::size_t kHotspotYAt = 12;
constexpr std::size_t kImageSizeAt = 14;
constexpr std::size_t kImageOffsetAt = 18;
constexpr std::uint16_t kCursorType = 2;

// Device-independent bitmap of the image: an info header, a palette for up
// to 8 bits, the colour (XOR) rows and the 1-bit AND rows, both bottom-up,
// with a height field that counts both.
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kInfoSizeAt = 0;
constexpr std::size_t kWidthAt = 4;
constexpr std::size_t kHeightAt = 8;
constexpr std::size_t kPlanesAt = 12;
constexpr std::size_t kBitCountAt = 14;
constexpr std::size_t kCompressionAt = 16;
constexpr std::size_t kColoursUsedAt = 32;
constexpr std::uint32_t kNoCompression = 0;
constexpr std::size_t kPaletteEntrySize = 4;
constexpr std::int32_t kMaxSide = 1024;
constexpr std::string_view kPngSignature{"\x89PNG\r\n\x1a\n", 8};

constexpr std::uint32_t kAlphaMask = 0xFF000000;
constexpr std::uint32_t kColourMask = 0x00FFFFFF;

std::uint32_t argb(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    return std::uint32_t{a} << 24 | std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b;
}

std::unique_ptr<Cursor> pictureFromPng(const std::string& png) {
    const qv::core::RgbaImage image = qv::core::decodePng(png);
    auto cursor = std::make_unique<Cursor>();
    cursor->width = image.width;
    cursor->height = image.height;
    const std::size_t count = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    cursor->colour.resize(count);
    cursor->transparent.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = &image.pixels[i * 4];
        cursor->colour[i] = argb(p[0], p[1], p[2], p[3]);
        cursor->transparent[i] = p[3] == 0;
    }
    return cursor;
}

// Throws std::runtime_error for anything the bitmap does not hold.
std::unique_ptr<Cursor> pictureFromDib(std::string_view dib) {
    const ImageBytes bytes(dib);
    if (!bytes.has(0, kInfoHeaderSize)) throw std::runtime_error("cursor bitmap header is cut off");
    const std::uint32_t infoSize = bytes.u32le(kInfoSizeAt);
    const auto width = static_cast<std::int32_t>(bytes.u32le(kWidthAt));
    const auto doubleHeight = static_cast<std::int32_t>(bytes.u32le(kHeightAt));
    const std::uint16_t bitCount = bytes.u16le(kBitCountAt);
    if (infoSize < kInfoHeaderSize || infoSize > dib.size()) throw std::runtime_error("cursor bitmap header size");
    if (bytes.u16le(kPlanesAt) != 1 || bytes.u32le(kCompressionAt) != kNoCompression) {
        throw std::runtime_error("cursor bitmap is compressed or planar");
    }
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32) {
        throw std::runtime_error("cursor bitmap bit count");
    }
    const std::int32_t height = doubleHeight / 2;
    if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide) throw std::runtime_error("cursor size");

    std::size_t paletteSize = 0;
    if (bitCount <= 8) {
        const std::uint32_t coloursUsed = bytes.u32le(kColoursUsedAt);
        const std::uint32_t full = 1u << bitCount;
        if (coloursUsed > full) throw std::runtime_error("cursor palette is too large");
        paletteSize = coloursUsed == 0 ? full : coloursUsed;
    }
    const std::size_t paletteAt = infoSize;
    const std::size_t colourStride = (static_cast<std::size_t>(width) * bitCount + 31) / 32 * 4;
    const std::size_t maskStride = (static_cast<std::size_t>(width) + 31) / 32 * 4;
    const std::size_t colourAt = paletteAt + paletteSize * kPaletteEntrySize;
    const std::size_t maskAt = colourAt + colourStride * static_cast<std::size_t>(height);
    if (!bytes.has(maskAt, maskStride * static_cast<std::size_t>(height))) {
        throw std::runtime_error("cursor bitmap is cut off");
    }

    auto paletteColour = [&](std::size_t index) -> std::uint32_t {
        if (index >= paletteSize) return 0;  // an index past a short palette is black
        const std::uint8_t* entry = bytes.at(paletteAt + index * kPaletteEntrySize, kPaletteEntrySize);
        return argb(entry[2], entry[1], entry[0], 0);
    };

    auto cursor = std::make_unique<Cursor>();
    cursor->width = width;
    cursor->height = height;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    cursor->transparent.resize(count);
    if (bitCount == 1) cursor->inverse.resize(count);
    else cursor->colour.resize(count);

    for (std::int32_t y = 0; y < height; ++y) {
        const std::size_t stored = static_cast<std::size_t>(height - 1 - y);  // rows are stored bottom-up
        const std::uint8_t* colourRow = bytes.at(colourAt + stored * colourStride, colourStride);
        const std::uint8_t* maskRow = bytes.at(maskAt + stored * maskStride, maskStride);
        for (std::int32_t x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
            const auto ux = static_cast<std::size_t>(x);
            cursor->transparent[i] = (maskRow[ux / 8] >> (7 - ux % 8) & 1) != 0;
            switch (bitCount) {
            case 1: cursor->inverse[i] = (paletteColour(colourRow[ux / 8] >> (7 - ux % 8) & 1) & kColourMask) != 0; break;
            case 4: cursor->colour[i] = paletteColour(colourRow[ux / 2] >> (ux % 2 == 0 ? 4 : 0) & 0x0F); break;
            case 8: cursor->colour[i] = paletteColour(colourRow[ux]); break;
            case 24: cursor->colour[i] = argb(colourRow[ux * 3 + 2], colourRow[ux * 3 + 1], colourRow[ux * 3], 0); break;
            default:
                cursor->colour[i] = argb(colourRow[ux * 4 + 2], colourRow[ux * 4 + 1], colourRow[ux * 4], colourRow[ux * 4 + 3]);
                break;
            }
        }
    }
    return cursor;
}

SDL_Cursor* makeColourCursor(Cursor& cursor) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(cursor.sdlPixels.data(), cursor.width, cursor.height, 32, cursor.width * 4,
                                           SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) return nullptr;
    SDL_Cursor* made = SDL_CreateColorCursor(surface, cursor.hotspotX, cursor.hotspotY);
    SDL_FreeSurface(surface);
    return made;
}

// The classic cursor as SDL can show it. Monochrome cursors keep their four
// kinds of pixel (black, white, transparent, inverting). A colour cursor shows
// its colour where the mask is clear and nothing where it is set; SDL has no
// colour inversion, so an inverting pixel shows its colour instead.
bool makeClassicCursor(Cursor& cursor) {
    if (cursor.colour.empty()) {
        const std::int32_t paddedWidth = (cursor.width + 7) / 8 * 8;
        const std::size_t rowBytes = static_cast<std::size_t>(paddedWidth / 8);
        cursor.sdlData.assign(rowBytes * static_cast<std::size_t>(cursor.height), 0);
        cursor.sdlMask.assign(rowBytes * static_cast<std::size_t>(cursor.height), 0);
        for (std::int32_t y = 0; y < cursor.height; ++y) {
            for (std::int32_t x = 0; x < cursor.width; ++x) {
                const std::size_t i = static_cast<std::size_t>(y * cursor.width + x);
                const std::size_t byte = static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x / 8);
                const auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
                // AND/XOR 0/0 black, 0/1 white, 1/0 screen, 1/1 inverted screen;
                // SDL's data/mask 1/1 black, 0/1 white, 0/0 screen, 1/0 inverted.
                const bool screen = cursor.transparent[i] != 0;
                const bool inverse = cursor.inverse[i] != 0;
                if (screen == inverse) cursor.sdlData[byte] |= bit;
                if (!screen) cursor.sdlMask[byte] |= bit;
            }
        }
        cursor.sdl = SDL_CreateCursor(cursor.sdlData.data(), cursor.sdlMask.data(), paddedWidth, cursor.height,
                                      cursor.hotspotX, cursor.hotspotY);
        return cursor.sdl != nullptr;
    }
    cursor.sdlPixels.resize(cursor.colour.size());
    for (std::size_t i = 0; i < cursor.colour.size(); ++i) {
        const std::uint32_t pixel = cursor.colour[i] & kColourMask;
        cursor.sdlPixels[i] = cursor.transparent[i] != 0 && pixel == 0 ? 0 : pixel | kAlphaMask;
    }
    cursor.sdl = makeColourCursor(cursor);
    return cursor.sdl != nullptr;
}

}  // namespace

Cursor::~Cursor() {
    if (sdl != nullptr) SDL_FreeCursor(sdl);
}

std::unique_ptr<Cursor> readCursorFile(std::string_view file) {
    const ImageBytes bytes(file);
    if (file.size() < kFileHeaderSize) return nullptr;
    if (bytes.u16le(kReservedAt) != 0 || bytes.u16le(kTypeAt) != kCursorType || bytes.u16le(kCountAt) == 0) {
        return nullptr;
    }
    const std::uint64_t imageSize = bytes.u32le(kImageSizeAt);
    const std::uint64_t imageOffset = bytes.u32le(kImageOffsetAt);
    if (imageOffset >= file.size() || imageOffset + imageSize > file.size()) return nullptr;
    const std::string_view image = file.substr(imageOffset, imageSize);
    std::unique_ptr<Cursor> cursor;
    try {
        cursor = image.substr(0, kPngSignature.size()) == kPngSignature ? pictureFromPng(std::string(image))
                                                                         : pictureFromDib(image);
    } catch (const std::runtime_error&) {
        return nullptr;
    }
    cursor->hotspotX = bytes.u16le(kHotspotXAt);
    cursor->hotspotY = bytes.u16le(kHotspotYAt);
    return cursor;
}

CursorTable& cursorTable() {
    // Never destroyed: SDL frees its own cursors when it stops, so nothing
    // may free them again at exit. The shell releases the slots before that.
    static CursorTable* table = new CursorTable;
    return *table;
}

bool loadCursor(std::int32_t slot, std::string_view bytes) {
    if (slot < 0 || slot >= kCursorSlots) return false;
    std::unique_ptr<Cursor> cursor = readCursorFile(bytes);
    if (cursor == nullptr || !makeClassicCursor(*cursor)) return false;
    if (std::unique_ptr<Cursor> alpha = toAlphaCursor(*cursor)) cursor = std::move(alpha);

    CursorTable& table = cursorTable();
    std::unique_ptr<Cursor>& held = table.slots[slot];
    if (held != nullptr && table.current == held.get()) {
        // Shown before the old one goes, so the pointer never falls back to the arrow.
        table.current = cursor.get();
        SDL_SetCursor(cursor->sdl);
    }
    held = std::move(cursor);
    return true;
}

std::unique_ptr<Cursor> toAlphaCursor(const Cursor& cursor) {
    if (cursor.colour.empty() || cursor.width < 1 || cursor.height < 1 || cursor.width > kMaxSide ||
        cursor.height > kMaxSide) {
        return nullptr;
    }
    std::vector<std::uint32_t> pixels = cursor.colour;
    bool carriesAlpha = false;
    for (const std::uint32_t pixel : pixels) carriesAlpha = carriesAlpha || pixel >= 0x01000000;
    if (!carriesAlpha) {
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            if (cursor.transparent[i] == 0) {
                pixels[i] |= kAlphaMask;
            } else if ((pixels[i] & kColourMask) == 0) {
                pixels[i] = 0;
            } else {
                return nullptr;  // inverts the screen: only a classic cursor can do that
            }
        }
    }
    auto alpha = std::make_unique<Cursor>();
    alpha->width = cursor.width;
    alpha->height = cursor.height;
    alpha->hotspotX = cursor.hotspotX;
    alpha->hotspotY = cursor.hotspotY;
    alpha->transparent.resize(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) alpha->transparent[i] = pixels[i] < 0x01000000;
    alpha->colour = pixels;
    alpha->sdlPixels = std::move(pixels);
    alpha->sdl = makeColourCursor(*alpha);
    if (alpha->sdl == nullptr) return nullptr;
    return alpha;
}

void releaseCursors() {
    CursorTable& table = cursorTable();
    table.current = nullptr;
    for (auto& slot : table.slots) slot.reset();
}

}  // namespace pc
