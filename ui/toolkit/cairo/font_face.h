#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "ui/toolkit/cairo/path.h"

typedef struct hb_blob_t hb_blob_t;
typedef struct hb_face_t hb_face_t;
typedef struct hb_font_t hb_font_t;

namespace qv::render {

// One loaded font file. HarfBuzz reads `data` in place, so the face owns it.
// Made only by FontFace::load and kept for the platform's lifetime, so face
// pointers stay valid without a lock; the outline cache has its own mutex.
class FontFace {
public:
    // Null for data HarfBuzz sees without glyphs. Never throws for bad data.
    static std::unique_ptr<FontFace> load(std::string key, std::string data);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // The glyph's outline in em units, y down; empty for a glyph without one.
    const Path& glyphOutline(std::uint16_t glyph) const;
    // The glyph this face has for the code point, 0 when none.
    std::uint32_t nominalGlyph(std::uint32_t codePoint) const;
    // Advance in font units.
    std::int32_t advance(std::uint32_t glyph) const;
    // Advance in whole pixels at `size` as a hinting rasteriser rounds it:
    // from the hdmx table when it has the size, else scaled in 26.6 fixed point.
    std::int32_t hintedAdvance(std::uint32_t glyph, float size) const;

    hb_face_t* hbFace() const { return face_; }

    std::string key;
    std::int32_t unitsPerEm = 1000;
    std::int32_t weight = 400;
    bool integerPpem = false;
    std::int16_t yMin = 0;
    std::int16_t yMax = 0;
    std::int32_t ascender = 0;
    std::int32_t descender = 0;
    std::int32_t lineGap = 0;
    std::string hdmx;

private:
    FontFace() = default;

    std::string data_;
    hb_blob_t* blob_ = nullptr;
    hb_face_t* face_ = nullptr;
    hb_font_t* font_ = nullptr;  // at scale unitsPerEm: values in font units
    mutable std::mutex outlineMutex_;
    mutable std::unordered_map<std::uint16_t, Path> outlines_;
};

}  // namespace qv::render
