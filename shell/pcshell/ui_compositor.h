#pragma once

#include <cstdint>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace pcshell {

// Puts the replayed UI over the 3D layer: the draw lists are replayed into a
// window-sized Cairo surface, which is uploaded into a GL texture of the same
// size and drawn as one quad with premultiplied blending over whatever the
// default framebuffer holds. This is what the window's GPU drawing surface
// does elsewhere; here Cairo draws and GL only composites.
//
// The Cairo surface and the texture are remade only when the window size
// changes. Every composite binds all the GL state it uses itself, so it never
// depends on what the 3D layer left behind. Main thread only, with the
// window's GL context current; `release` must run while it still is.
class UiCompositor {
public:
    UiCompositor() = default;
    UiCompositor(const UiCompositor&) = delete;
    UiCompositor& operator=(const UiCompositor&) = delete;
    ~UiCompositor();

    // Makes or keeps the window surface, the texture and the program for
    // width x height; false when a GL object cannot be made (nothing is kept).
    bool ensure(std::int32_t width, std::int32_t height);
    // A fresh Cairo context over the window surface, cleared to transparent.
    // The caller destroys it before `composite`.
    cairo_t* beginUi();
    // A raster layer of the window size (remade on a size change), cleared to
    // transparent, for the raster strategy; null when it cannot be made.
    cairo_surface_t* rasterLayer();
    // Uploads the window surface and draws it over the bound framebuffer 0.
    void composite();
    // glFinish when `wait`, else glFlush.
    static void flush(bool wait);
    // The GL objects go (context current); the Cairo surfaces too.
    void release();

    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    cairo_surface_t* window() const { return window_; }

private:
    bool makeProgram();

    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    cairo_surface_t* window_ = nullptr;
    cairo_surface_t* raster_ = nullptr;
    std::uint32_t texture_ = 0;
    std::uint32_t program_ = 0;
    std::uint32_t vertexArray_ = 0;
    std::uint32_t buffer_ = 0;
    std::int32_t samplerLocation_ = -1;
};

// Puts the GL state every frame starts from back (framebuffer 0, no blending,
// no scissor or stencil, every buffer and program unbound, packing 4) and
// clears colour, depth and stencil to opaque black over width x height.
void clearFrame(std::int32_t width, std::int32_t height);

// The default framebuffer's pixels as RGBA rows, top row first (GL reads
// bottom-up); empty when the size is not positive or the read fails.
std::vector<std::uint8_t> readWindowPixels(std::int32_t width, std::int32_t height);

// Bilinear scaling of premultiplied RGBA rows (top row first) through Cairo.
std::vector<std::uint8_t> scaleRgba(const std::vector<std::uint8_t>& rgba, std::int32_t width, std::int32_t height,
                                    std::int32_t targetWidth, std::int32_t targetHeight);

// Writes RGBA rows (top row first) as a PNG file; false when it cannot.
bool writePngFile(const std::string& path, const std::vector<std::uint8_t>& rgba, std::int32_t width,
                  std::int32_t height);

}  // namespace pcshell
