#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>
#include <vector>

namespace qv::render {

class FontFace;

// Glyph masks for replays onto the window: each distinct glyph (face, glyph,
// fake bold, blur, device matrix) is rasterised once into an 8-bit mask kept
// on shelf-packed 1024 x 1024 pages. Guarded by `mutex()`, held for a whole
// run. When the pages run out during a run, the glyphs that no longer fit are
// drawn as paths and the atlas starts over at the next run, so no entry
// handed out during a run is ever dropped under it.
class GlyphAtlas {
public:
    static constexpr int kPageSize = 1024;
    static constexpr int kMaxPages = 16;
    static constexpr int kMaxMaskSide = 256;
    static constexpr std::int32_t kUnplaced = -1;
    static constexpr std::int32_t kNotCacheable = -2;

    struct Entry {
        std::int32_t page = kUnplaced;
        std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the cell on the page
        std::int32_t offsetX = 0, offsetY = 0;        // mask top-left from the glyph origin, device pixels
        std::uint8_t flag = 1;                        // 0 once the cell holds the mask
    };
    struct Cell {
        std::int32_t page, x0, y0, x1, y1;
    };
    struct Page {
        std::vector<std::uint8_t> alpha = std::vector<std::uint8_t>(static_cast<std::size_t>(kPageSize) * kPageSize);
        bool dirty = false;
        std::int32_t cursorX = 0, shelfY = 0, shelfHeight = 0;
    };

    std::mutex& mutex() { return mutex_; }

    // Called with the mutex held before the glyphs of a run are looked up.
    void beginRun();
    // The glyph's entry, rasterising it on first use; null when the glyph
    // must be drawn as a path (too large, not finite, or no room this run).
    // `device` is the canvas matrix's 2 x 2 part (xx, yx, xy, yy), `sigma`
    // the blur in local units (0 for none).
    const Entry* entryFor(FontFace* face, std::uint16_t glyph, bool fakeBold, float textSize,
                          const std::array<double, 4>& device, float textScaleX, float textSkewX, float sigma);
    // Copies a mask onto the last page (or a new one) with a one-pixel gap.
    std::optional<Cell> place(const std::uint8_t* mask, int width, int height, int stride);

    const Page& page(std::int32_t index) const { return pages_[static_cast<std::size_t>(index)]; }
    std::size_t pageCount() const { return pages_.size(); }
    std::size_t entryCount() const { return entries_.size(); }
    std::uint64_t rasterizations() const { return rasterizations_; }

private:
    using Key = std::tuple<const FontFace*, std::uint32_t, std::int32_t, float, std::array<std::uint8_t, 16>>;

    std::optional<Cell> placeOnLastPage(const std::uint8_t* mask, int width, int height, int stride);

    std::mutex mutex_;
    std::map<Key, Entry> entries_;
    std::vector<Page> pages_;
    bool startOver_ = false;
    std::uint64_t rasterizations_ = 0;
};

}  // namespace qv::render
