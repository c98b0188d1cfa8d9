#pragma once

#include <cstdint>
#include <string>

#include "platform/pc/window/main_window.h"

namespace pc {

// The OpenGL ES surface of a window on EGL: Mesa's GLES 3 under the desktop
// OpenGL back end's name. Direct3D 11 has no display here: asking for it
// fails, except that a normal start falls back to OpenGL once.
//
// A window with X11 handles gets a window surface on its own X connection, in
// a config whose visual is the window's; a window without them (SDL's
// offscreen driver) and a windowless probe get a pbuffer on Mesa's
// surfaceless platform. Main thread only: the context is current on the
// thread that created it.
struct GlSurface {
    GlSurface() = default;
    GlSurface(const GlSurface&) = delete;
    GlSurface& operator=(const GlSurface&) = delete;
    ~GlSurface() { destroy(); }

    // `width` and `height` size the pbuffer of a windowless probe (clamped to
    // 640..3840 x 360..2160). Every failure releases what was made and names
    // the step in `error`.
    bool create(WindowHandle window, std::string& error, bool preferDirect3D11, bool probe, std::int32_t width,
                std::int32_t height);
    void destroy();
    // The surface's size, or the window's client size when the surface has none.
    void size(std::int32_t& width, std::int32_t& height) const;
    void swapBuffers();
    int setSwapInterval(std::int32_t interval);

    std::string info;  // GL renderer | GL version | EGL major.minor
    std::int32_t samples = 0;
    std::int32_t stencilBits = 0;
    std::int32_t backend = 0;  // 0 desktop OpenGL, 1 Direct3D 11
    void* display = nullptr;
    void* surface = nullptr;
    void* context = nullptr;
    void* config = nullptr;
    bool headless = false;
};

// The process's resolver of GL and EGL entry points by name (the GPU drawing
// path binds its functions through it): eglGetProcAddress by default.
using GlFunction = void (*)();
extern GlFunction (*glFunctionLoader)(const char* name);

}  // namespace pc
