#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/toolkit/cairo/bitmap_table.h"
#include "ui/toolkit/cairo/font_manager.h"
#include "ui/toolkit/cairo/replayer.h"
#include "ui/toolkit/platform.h"

namespace qv::render {

// The drawing platform on Cairo: the font manager with its shaping cache, the
// bitmap table and the draw-list replayer. One per process (the shell makes
// it at start-up); the graphics probe makes its own.
//
// Callable from several threads: the bitmap table has one mutex, the font
// manager one recursive mutex, each face its own; replays are serialised by
// the replayer. Pixel work (decode, crop, replay) runs outside the table's
// lock on buffers shared with it, so a bitmap released during a draw lives
// until that draw ends.
class CairoPlatform final : public ui::Platform {
public:
    CairoPlatform(FontManager::Loader fontLoader, FontManager::Loader assetFontLoader);
    ~CairoPlatform() override;

    float measureText(const std::string& text, const ui::Paint& paint) override;
    ui::FontMetrics fontMetrics(const ui::Paint& paint) override;
    int breakText(const std::string& text, bool measureForwards, float maxWidth, const ui::Paint& paint,
                  float* measuredWidth) override;
    // std::invalid_argument "width and height must be > 0"; std::runtime_error
    // "Bitmap bellek" beyond the size limits or out of memory.
    ui::Bitmap createBitmap(int width, int height) override;
    ui::Bitmap decode(const std::string& bytes) override;
    // std::invalid_argument "crop: bitmap yok" or "x + width must be <= bitmap.width()"
    // (any rectangle not inside the source); std::runtime_error "crop bellek".
    ui::Bitmap crop(ui::Bitmap source, int x, int y, int width, int height) override;
    void release(ui::Bitmap& bitmap) override;
    // std::invalid_argument "render: bitmap yok"; replay errors pass through.
    void render(ui::Bitmap target, const std::vector<std::uint8_t>& drawList) override;
    void trimCaches() override;
    void readPixels(ui::Bitmap bitmap, std::vector<std::uint32_t>& out) override;

    // Wraps width x height RGBA pixels (premultiplied unless `opaque`; then
    // alpha is taken as 255). std::invalid_argument for a bad size or a block
    // shorter than width x height x 4; "Bitmap bellek" beyond the limits.
    ui::Bitmap createBitmapFromRgba(int width, int height, const std::uint8_t* rgba, std::size_t length, bool opaque);

    FontManager& fonts() { return fonts_; }
    BitmapTable& bitmaps() { return bitmaps_; }
    DrawListReplayer& replayer() { return replayer_; }

private:
    ui::Bitmap insert(std::shared_ptr<PixelBuffer> pixels);

    FontManager fonts_;
    BitmapTable bitmaps_;
    DrawListReplayer replayer_;
};

}  // namespace qv::render
