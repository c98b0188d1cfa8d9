#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

typedef struct _cairo cairo_t;

namespace qv::render {

class BitmapTable;
class FontManager;
class GlyphAtlas;
struct PixelBuffer;

// Plays draw lists onto a Cairo context over an image surface: every
// command, paint and path is decoded with strict bounds and range checks and
// turned into Cairo calls, plus the passes Cairo has no counterpart for
// (shadows with a Gaussian blur, colour filters, the modulate blend, mipmapped
// downscaling, premultiplied gradients, inverse fills). Text is shaped by the
// font manager and drawn from glyph outlines, or from the glyph atlas when the
// target is the window.
//
// A malformed list raises std::runtime_error with a fixed text at the bad
// command; what was drawn before it stays drawn (open layers are composited).
// Replays are serialised by the replayer's own mutex; the bitmap table, the
// font manager and the glyph atlas have their own locks.
class DrawListReplayer {
public:
    // The two image providers of the window's compositing pass: the first
    // answers a resource kept for the rest of the replay, the second a picture
    // to draw instead of the table's bitmap.
    using ResourceProvider = std::function<const void*(std::uint32_t handle)>;
    using ImageProvider = std::function<std::shared_ptr<PixelBuffer>(std::uint32_t handle)>;

    struct Stats {
        std::uint64_t textDraws = 0;
        std::uint64_t atlasGlyphs = 0;
        std::uint64_t pathGlyphs = 0;
        std::uint64_t rasterizations = 0;
        double textMs = 0;
    };

    DrawListReplayer(BitmapTable& bitmaps, FontManager& fonts);
    ~DrawListReplayer();
    DrawListReplayer(const DrawListReplayer&) = delete;
    DrawListReplayer& operator=(const DrawListReplayer&) = delete;

    // `windowTarget` is set by the compositing pass onto the window: text then
    // comes from the glyph atlas and unfiltered bitmap sources are inset.
    void replay(cairo_t* cr, const std::uint8_t* data, std::size_t size, bool windowTarget = false);

    void setImageProviders(ResourceProvider resources, ImageProvider images);
    void clearProviderMap();
    void setUseGlyphAtlas(bool use);
    Stats stats() const;
    GlyphAtlas& glyphAtlas();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace qv::render
