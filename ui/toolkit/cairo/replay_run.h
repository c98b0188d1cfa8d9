#pragma once

// Inside of the draw-list replayer, shared by its source files.

#include <cairo.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/toolkit/cairo/glyph_atlas.h"
#include "ui/toolkit/cairo/path.h"
#include "ui/toolkit/cairo/replay_paint.h"
#include "ui/toolkit/cairo/replayer.h"
#include "ui/toolkit/fnv_hash.h"

namespace qv::render {

class ListReader;
struct PixelBuffer;

// An 8-bit mask kept between replays (blurred shadows, composed text runs),
// with the Cairo surface over it.
struct CachedMask {
    CachedMask(int width, int height);
    ~CachedMask();
    CachedMask(const CachedMask&) = delete;
    CachedMask& operator=(const CachedMask&) = delete;

    std::vector<std::uint8_t> alpha;
    int width;
    int height;
    int stride;
    int x = 0;  // where the mask's top-left goes (device pixels, or relative to a glyph origin)
    int y = 0;
    cairo_surface_t* surface;
};

// Masks by key up to a byte budget; when a new mask would pass it, the cache
// starts over (no eviction bookkeeping, like the shaping cache).
class MaskCache {
public:
    explicit MaskCache(std::size_t budgetBytes) : budget_(budgetBytes) {}
    std::shared_ptr<CachedMask> find(const std::string& key) const;
    void put(std::string key, std::shared_ptr<CachedMask> mask);
    std::size_t size() const { return masks_.size(); }

private:
    std::size_t budget_;
    std::size_t bytes_ = 0;
    std::unordered_map<std::string, std::shared_ptr<CachedMask>, ui::Fnv1aHash, std::equal_to<>> masks_;
};

struct DrawListReplayer::Impl {
    Impl(BitmapTable& b, FontManager& f) : bitmaps(b), fonts(f) {}

    BitmapTable& bitmaps;
    FontManager& fonts;
    ResourceProvider resources;
    ImageProvider images;
    std::unordered_map<std::uint32_t, const void*> providerMap;
    bool useGlyphAtlas = true;
    GlyphAtlas atlas;
    MaskCache shadowMasks{16u << 20};
    MaskCache runMasks{32u << 20};
    Stats stats;
    std::mutex replayMutex;
    mutable std::mutex statsMutex;
};

// What fills a shape: a Cairo pattern in device space and an extra alpha for
// sources that cannot carry the paint's alpha themselves (pictures).
struct Source {
    cairo_pattern_t* pattern = nullptr;
    double alpha = 1.0;
    std::shared_ptr<PixelBuffer> keepAlive;
    Source() = default;
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;
    Source(Source&& other) noexcept;
    ~Source();
};

// How a geometry is covered: the paint's style and stroke, and whether the
// draw is a line (always stroked).
struct Stroke {
    std::uint8_t style = 0;
    float width = 0;
    float miter = 4;
    std::uint8_t cap = 0;
    std::uint8_t join = 0;
    bool antiAlias = true;
    static Stroke of(const ReplayPaint& paint, bool forceStroke);
};

// One replay: the Cairo context, the save stack and the drawing steps.
// Cairo's own matrix stays at identity; every geometry is mapped to device
// space here, so a matrix Cairo would refuse (not invertible, not finite)
// never reaches it: such a level just draws nothing.
class ReplayRun {
public:
    ReplayRun(DrawListReplayer::Impl& impl, cairo_t* cr, bool windowTarget);
    ~ReplayRun();
    ReplayRun(const ReplayRun&) = delete;
    ReplayRun& operator=(const ReplayRun&) = delete;

    void execute(ListReader& in);

    // Shared by the shape, bitmap and text steps.
    bool canDraw() const { return !level_.degenerate && !level_.clipEmpty; }
    const cairo_matrix_t& ctm() const { return level_.ctm; }
    // A geometry with the paint's shadow and the paint (shape rule: a paint
    // that draws nothing still casts its shadow).
    void drawGeometry(const Path& path, const ReplayPaint& paint, bool forceStroke);
    // The blurred coverage of `path` under `ctm` filled from `source`.
    void drawBlurred(const Path& path, const cairo_matrix_t& ctm, const Stroke& stroke, double sigmaLocal,
                     const Source& source);
    Source sourceFor(const ReplayPaint& paint, std::uint32_t color, const cairo_matrix_t& ctm);
    // Fills the mask (A8 surface at device x, y) from the source.
    void maskWith(const Source& source, cairo_surface_t* mask, double x, double y);

    void drawText(const std::string& text, float x, float y, const ReplayPaint& paint);
    void drawBitmapRect(std::uint32_t handle, const float* source, const float dest[4], const ReplayPaint* paint);

private:
    struct Level {
        cairo_matrix_t ctm;
        bool degenerate = false;
        bool clipEmpty = false;
        bool layer = false;
        double layerAlpha = 1.0;
    };

    // The commands that read their own operands.
    void cmdRestore();
    void cmdRestoreToCount(ListReader& in);
    void cmdTranslate(ListReader& in);
    void cmdScale(ListReader& in);
    void cmdRotate(ListReader& in);
    void cmdScaleAbout(ListReader& in);
    void cmdRotateAbout(ListReader& in);
    void cmdClipRect(ListReader& in);
    void cmdDrawRect(ListReader& in);
    void cmdDrawRoundRect(ListReader& in);
    void cmdDrawCircle(ListReader& in);
    void cmdDrawOval(ListReader& in);
    void cmdDrawLine(ListReader& in);
    void cmdDrawPath(ListReader& in);
    void cmdDrawText(ListReader& in);
    void cmdDrawBitmapRect(ListReader& in);
    void cmdDrawBitmap(ListReader& in);
    void cmdDrawBitmapMatrix(ListReader& in);
    void cmdDrawColor(ListReader& in);
    void cmdSaveLayerBounded(ListReader& in);
    void cmdDrawArc(ListReader& in);

    void save();
    void saveLayer(const float* bounds, std::int32_t alpha);
    void restore();
    void concat(const cairo_matrix_t& m);
    void clipPath(const Path& path, bool antiAlias);
    void drawColor(std::uint32_t color, std::uint8_t mode);
    void modulate(std::uint32_t color);
    void cover(const Path& path, const Stroke& stroke, const Source& source);
    void emit(const Path& path, const cairo_matrix_t& ctm);
    void strokeOrFill(const Path& path, const Stroke& stroke, const cairo_matrix_t& ctm, bool preserveFill);
    void drawTextRun(const struct TextRun& run, const ReplayPaint& paint, bool shadow);

    DrawListReplayer::Impl& impl_;
    cairo_t* cr_;
    bool window_;
    Level level_;
    std::vector<Level> saved_;
    const std::uint8_t* previousTargetPixels_;
    // Origin of the text being drawn (after alignment).
    double drawX_ = 0;
    double drawY_ = 0;
};

// Whether Cairo (through pixman's 16.16 fixed point) can take `m` as a
// pattern matrix: finite, invertible, and not mapping a device pixel onto
// tens of thousands of picture pixels. Larger ones would put the context into
// a lasting error state; the draws they belong to are invisible anyway.
bool patternMatrixUsable(const cairo_matrix_t& m);

// Device-space bounds of the clip of `cr` (whose matrix is identity).
Bounds clipBounds(cairo_t* cr);
// The pixels of the replay's target on this thread, so a bitmap drawn onto
// its own target is copied first.
const std::uint8_t* currentTargetPixels();

}  // namespace qv::render
