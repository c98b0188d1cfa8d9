#include "ui/toolkit/cairo/glyph_atlas.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "ui/toolkit/cairo/font_face.h"
#include "ui/toolkit/cairo/glyph_raster.h"

namespace qv::render {

void GlyphAtlas::beginRun() {
    if (!startOver_) return;
    startOver_ = false;
    entries_.clear();
    pages_.clear();
}

std::optional<GlyphAtlas::Cell> GlyphAtlas::placeOnLastPage(const std::uint8_t* mask, int width, int height,
                                                            int stride) {
    Page& p = pages_.back();
    if (p.cursorX + width + 1 > kPageSize) {
        p.cursorX = 0;
        p.shelfY += p.shelfHeight + 1;
        p.shelfHeight = 0;
    }
    if (p.shelfY + height + 1 > kPageSize || width + 1 > kPageSize) return std::nullopt;
    for (int row = 0; row < height; ++row) {
        std::memcpy(
            p.alpha.data() + static_cast<std::size_t>(p.shelfY + row) * kPageSize + static_cast<std::size_t>(p.cursorX),
            mask + static_cast<std::ptrdiff_t>(row) * stride, static_cast<std::size_t>(width));
    }
    const Cell cell{static_cast<std::int32_t>(pages_.size() - 1), p.cursorX, p.shelfY, p.cursorX + width,
                    p.shelfY + height};
    p.cursorX += width + 1;
    p.shelfHeight = std::max(p.shelfHeight, height);
    p.dirty = true;
    return cell;
}

std::optional<GlyphAtlas::Cell> GlyphAtlas::place(const std::uint8_t* mask, int width, int height, int stride) {
    if (width < 1 || height < 1 || width + 1 > kPageSize || height + 1 > kPageSize) return std::nullopt;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (pages_.empty() || attempt == 1) {
            if (static_cast<int>(pages_.size()) >= kMaxPages) {
                // Full: entries of this run may still be drawn, so the pages
                // stay until the run is over.
                startOver_ = true;
                return std::nullopt;
            }
            pages_.emplace_back();
        }
        if (auto cell = placeOnLastPage(mask, width, height, stride)) return cell;
    }
    return std::nullopt;
}

const GlyphAtlas::Entry* GlyphAtlas::entryFor(FontFace* face, std::uint16_t glyph, bool fakeBold, float textSize,
                                              const std::array<double, 4>& device, float textScaleX, float textSkewX,
                                              float sigma) {
    GlyphTransform t{device, textSize, textScaleX, textSkewX, fakeBold};
    const float deviceGlyph[4] = {static_cast<float>(device[0] * textSize * textScaleX),
                                  static_cast<float>(device[2] * textSize + device[0] * textSize * textSkewX),
                                  static_cast<float>(device[1] * textSize * textScaleX),
                                  static_cast<float>(device[3] * textSize + device[1] * textSize * textSkewX)};
    std::array<std::uint8_t, 16> matrixBytes;
    std::memcpy(matrixBytes.data(), deviceGlyph, sizeof deviceGlyph);
    const std::int32_t boldKey = fakeBold ? static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(textSize) | 1u) : 0;
    const Key key{face, glyph, boldKey, sigma, matrixBytes};
    const auto found = entries_.find(key);
    if (found != entries_.end()) return found->second.page == kNotCacheable ? nullptr : &found->second;

    const Path& outline = face->glyphOutline(glyph);
    if (outline.empty()) return &entries_.emplace(key, Entry{}).first->second;
    const std::optional<GlyphMask> mask = rasterizeGlyph(outline, t, sigma, kMaxMaskSide);
    if (!mask) {
        Entry e;
        e.page = kNotCacheable;
        entries_.emplace(key, e);
        return nullptr;
    }
    const std::optional<Cell> cell = place(mask->alpha.data(), mask->width, mask->height, mask->width);
    // No room this run: drawn as a path now and rasterised again after the
    // atlas has started over.
    if (!cell) return nullptr;
    ++rasterizations_;
    Entry e;
    e.page = cell->page;
    e.x0 = cell->x0;
    e.y0 = cell->y0;
    e.x1 = cell->x1;
    e.y1 = cell->y1;
    e.offsetX = mask->left;
    e.offsetY = mask->top;
    e.flag = 0;
    return &entries_.emplace(key, e).first->second;
}

}  // namespace qv::render
