#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv::ui {

struct Paint;

// A picture of the drawing platform, by handle; the pixels stay in the
// platform. The all-zero record is the empty bitmap that failed operations
// return.
struct Bitmap {
    std::int32_t handle = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    bool operator==(const Bitmap&) const = default;
};

// Vertical metrics in pixels; y grows downwards, so values above the
// baseline are negative.
struct FontMetrics {
    float top = 0;
    float ascent = 0;
    float descent = 0;
    float bottom = 0;
    float leading = 0;
};

// The graphics service the portable UI is written against: text measuring,
// bitmaps and the replay of recorded draw lists. May be called from several
// threads; see the implementation for its locks.
//
// Bitmaps hold 32-bit premultiplied pixels, bytes B, G, R, A; `readPixels`
// gives them unpremultiplied (0xAARRGGBB as little-endian words).
class Platform {
public:
    virtual ~Platform() = default;

    // Advance width of the shaped text, rounded up to whole pixels.
    virtual float measureText(const std::string& text, const Paint& paint) = 0;
    virtual FontMetrics fontMetrics(const Paint& paint) = 0;
    // How many UTF-16 code units, from the start (or from the end), fit in
    // `maxWidth`; their width goes to `measuredWidth` when given.
    virtual int breakText(const std::string& text, bool measureForwards, float maxWidth, const Paint& paint,
                          float* measuredWidth) = 0;
    // A new transparent bitmap.
    virtual Bitmap createBitmap(int width, int height) = 0;
    // A PNG, WebP or JPEG picture; the empty record when it cannot be read.
    virtual Bitmap decode(const std::string& bytes) = 0;
    virtual Bitmap crop(Bitmap source, int x, int y, int width, int height) = 0;
    // Frees the bitmap and zeroes the record.
    virtual void release(Bitmap& bitmap) = 0;
    // Replays a draw list onto the bitmap.
    virtual void render(Bitmap target, const std::vector<std::uint8_t>& drawList) = 0;
    // Kept in its place for platforms that have something to give back
    // between frames; the drawing platform has nothing to do here.
    virtual void trimCaches() = 0;
    virtual void readPixels(Bitmap bitmap, std::vector<std::uint32_t>& out) = 0;

protected:
    Platform() = default;
    Platform(const Platform&) = default;
    Platform& operator=(const Platform&) = default;
};

}  // namespace qv::ui
