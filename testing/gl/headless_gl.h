#pragma once

#include <string>

namespace qv::testing {

// A GLES 3 context on Mesa's surfaceless EGL platform, for tests that need real
// GL without a window. The context is made current on the constructing thread
// with a small pbuffer as its draw surface; tests that draw more than a few
// pixels render into a framebuffer object of their own.
//
// One display is shared by every instance of the process (initialised once,
// terminated at exit); each instance owns its own context and pbuffer, so two
// instances on one thread are two independent contexts that the test switches
// between with makeCurrent. Every call must happen on the thread that uses the
// context. Construction throws std::runtime_error when EGL or GLES 3 is missing.
class HeadlessGl {
public:
    explicit HeadlessGl(int width = 16, int height = 16);
    ~HeadlessGl();
    HeadlessGl(const HeadlessGl&) = delete;
    HeadlessGl& operator=(const HeadlessGl&) = delete;

    // Makes this context current with its pbuffer as draw and read surface.
    void makeCurrent() const;
    // Makes this context current with no surface at all: the state in which
    // eglGetCurrentSurface(EGL_DRAW) answers EGL_NO_SURFACE.
    void makeCurrentWithoutSurface() const;
    // Leaves the calling thread with no current context.
    static void releaseCurrent();

    void* display() const { return display_; }
    void* context() const { return context_; }
    void* surface() const { return surface_; }

    // True when the current context lists the extension (GL_EXTENSIONS walk).
    static bool hasExtension(const std::string& name);

private:
    void* display_ = nullptr;
    void* config_ = nullptr;
    void* context_ = nullptr;
    void* surface_ = nullptr;
};

// An RGBA8 framebuffer object of the current context, bound while it lives;
// the previous binding is put back on destruction.
class OffscreenTarget {
public:
    OffscreenTarget(int width, int height);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // Reads the whole target back as tightly packed RGBA rows, bottom row first
    // (GL's order).
    std::string readPixels() const;

private:
    int width_;
    int height_;
    unsigned framebuffer_ = 0;
    unsigned colour_ = 0;
    int previous_ = 0;
};

// A new texture or buffer name of the current context that GL already knows
// as an object (bound once), as an upload would leave it.
unsigned makeTexture();
unsigned makeBuffer();

// The whole content of a buffer object, through a read mapping.
std::string readBuffer(unsigned buffer);

// Draws a 2D texture over the whole bound framebuffer (nearest sampling of the
// given level, no blending), so that a test can read back what an upload stored.
void drawTextureToTarget(unsigned texture, int level = 0);

}  // namespace qv::testing
