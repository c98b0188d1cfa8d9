#include "platform/pc/gl/gl_surface.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>
#include <SDL.h>
#include <SDL_syswm.h>

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "core/diag/log.h"
#include "platform/pc/crash/crash_watch.h"
#include "platform/pc/folders/data_folders.h"
#include "platform/pc/gl_driver_crash/known_gl_driver_crash.h"
#include "platform/pc/window/display_mode.h"

namespace pc {

GlFunction (*glFunctionLoader)(const char* name) = [](const char* name) -> GlFunction {
    return reinterpret_cast<GlFunction>(eglGetProcAddress(name));
};

namespace {

constexpr std::int32_t kDesktopGl = 0;
constexpr std::int32_t kDirect3D11 = 1;
constexpr std::size_t kCrashRecordLimit = 65536;
constexpr std::int32_t kSwapLogLimit = 40;
constexpr std::int32_t kProbeMinWidth = 640;
constexpr std::int32_t kProbeMaxWidth = 3840;
constexpr std::int32_t kProbeMinHeight = 360;
constexpr std::int32_t kProbeMaxHeight = 2160;

const char* backendName(std::int32_t backend) {
    return backend == kDirect3D11 ? "D3D11 FAST" : "OpenGL hardware compatibility (MP-320)";
}

// The X11 side of an SDL window, when it has one.
struct NativeWindow {
    bool x11 = false;
    ::Display* connection = nullptr;
    ::Window window = 0;
    VisualID visual = 0;
};

NativeWindow nativeWindowOf(WindowHandle window) {
    NativeWindow native;
    if (window == nullptr) return native;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return native;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) == 0) return native;
    native.x11 = true;
    native.connection = info.info.x11.display;
    native.window = info.info.x11.window;
    native.visual = XVisualIDFromVisual(attributes.visual);
    return native;
}

// Mesa unloads its driver (and LLVM with it) when a display is terminated:
// the driver's one-time allocations then hang in unmapped globals, and the
// next surface would load LLVM into the process a second time. Loaded driver
// libraries stay resident for the life of the process instead.
int keepResident(dl_phdr_info* library, std::size_t, void*) {
    const std::string_view name = library->dlpi_name != nullptr ? library->dlpi_name : "";
    if (name.find("_dri.so") != std::string_view::npos || name.find("libLLVM") != std::string_view::npos) {
        // RTLD_NOLOAD only marks the library already there; the reference is never dropped.
        dlopen(library->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
    return 0;
}

// Mesa's display for the desktop back end; Direct3D 11 has none, so its
// initialisation fails the way a missing display does.
EGLDisplay openDisplay(std::int32_t backend, const NativeWindow& native, PFNEGLGETPLATFORMDISPLAYEXTPROC getDisplay,
                       EGLint& major, EGLint& minor, EGLint& failure) {
    EGLDisplay display = EGL_NO_DISPLAY;
    if (backend == kDesktopGl) {
        display = native.x11 ? getDisplay(EGL_PLATFORM_X11_KHR, native.connection, nullptr)
                             : getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    }
    if (eglInitialize(display, &major, &minor) == EGL_TRUE) {
        dl_iterate_phdr(&keepResident, nullptr);
        return display;
    }
    failure = eglGetError();
    if (display != EGL_NO_DISPLAY) eglTerminate(display);
    return EGL_NO_DISPLAY;
}

// On X11 the config must draw into the window's own visual; of the configs
// that meet the attributes, the first whose visual is the window's is taken.
// Elsewhere one config is asked for.
EGLConfig chooseConfig(EGLDisplay display, const NativeWindow& native, bool pbuffer) {
    const EGLint attributes[] = {EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                 EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT,
                                 EGL_SURFACE_TYPE, pbuffer ? EGL_PBUFFER_BIT : EGL_WINDOW_BIT, EGL_NONE};
    EGLint count = 0;
    if (pbuffer || !native.x11) {
        EGLConfig config = nullptr;
        return eglChooseConfig(display, attributes, &config, 1, &count) == EGL_TRUE && count > 0 ? config : nullptr;
    }
    if (eglChooseConfig(display, attributes, nullptr, 0, &count) != EGL_TRUE || count <= 0) return nullptr;
    std::vector<EGLConfig> configs(static_cast<std::size_t>(count));
    if (eglChooseConfig(display, attributes, configs.data(), count, &count) != EGL_TRUE) return nullptr;
    for (EGLint i = 0; i < count; ++i) {
        EGLint visual = 0;
        if (eglGetConfigAttrib(display, configs[static_cast<std::size_t>(i)], EGL_NATIVE_VISUAL_ID, &visual) == EGL_TRUE &&
            static_cast<VisualID>(visual) == native.visual) {
            return configs[static_cast<std::size_t>(i)];
        }
    }
    return nullptr;
}

std::string glText(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text != nullptr ? text : "";
}

void querySize(EGLDisplay display, EGLSurface surface, EGLint& width, EGLint& height) {
    width = 0;
    height = 0;
    if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE) return;
    eglQuerySurface(display, surface, EGL_WIDTH, &width);
    eglQuerySurface(display, surface, EGL_HEIGHT, &height);
}

}  // namespace

bool GlSurface::create(WindowHandle window, std::string& error, bool preferDirect3D11, bool probe, std::int32_t width,
                       std::int32_t height) {
    const auto getDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getDisplay == nullptr) {
        error = "eglGetPlatformDisplayEXT yok";
        return false;
    }

    const std::string local = localDataDir();
    const std::string record =
        local.empty() ? std::string() : crash_watch::readFilePrefix(local + "/crashes/last-crash.txt", kCrashRecordLimit);
    const bool knownCrash = pcshell::isKnownGlDriverCrash(record);

    std::int32_t chosen;
    if (probe) chosen = preferDirect3D11 ? kDirect3D11 : kDesktopGl;
    else chosen = knownCrash || !preferDirect3D11 ? kDesktopGl : kDirect3D11;

    const NativeWindow native = nativeWindowOf(window);
    EGLint major = 0;
    EGLint minor = 0;
    EGLint failure = EGL_SUCCESS;
    EGLDisplay eglDisplay = openDisplay(chosen, native, getDisplay, major, minor, failure);
    if (eglDisplay == EGL_NO_DISPLAY && !probe && !knownCrash) {
        // A normal start tries the other back end once; with no Direct3D 11
        // here, the way that can succeed is the one towards OpenGL.
        if (chosen == kDesktopGl) {
            debugLog("OpenGL EGL display unavailable; trying hardware D3D11 once at startup");
            chosen = kDirect3D11;
        } else {
            debugLog("D3D11 EGL display unavailable; trying hardware OpenGL once at startup");
            chosen = kDesktopGl;
        }
        eglDisplay = openDisplay(chosen, native, getDisplay, major, minor, failure);
    }
    if (eglDisplay == EGL_NO_DISPLAY) {
        error = std::string("eglInitialize (") + backendName(chosen) + ") başarısız: " + std::to_string(failure);
        return false;
    }
    debugLog(std::string("GL backend: ") + backendName(chosen));

    // A window without X11 handles has nothing EGL can draw into: it gets a
    // pbuffer of its client size, like a windowless probe.
    const bool pbuffer = window == nullptr ? probe : !native.x11;
    EGLConfig eglConfig = chooseConfig(eglDisplay, native, pbuffer);
    if (eglConfig == nullptr) {
        error = "eglChooseConfig";
        eglTerminate(eglDisplay);
        return false;
    }

    EGLSurface eglSurface;
    if (pbuffer) {
        EGLint pbufferWidth = std::clamp(width, kProbeMinWidth, kProbeMaxWidth);
        EGLint pbufferHeight = std::clamp(height, kProbeMinHeight, kProbeMaxHeight);
        if (window != nullptr) SDL_GetWindowSize(window, &pbufferWidth, &pbufferHeight);
        const EGLint attributes[] = {EGL_WIDTH, pbufferWidth, EGL_HEIGHT, pbufferHeight, EGL_NONE};
        eglSurface = eglCreatePbufferSurface(eglDisplay, eglConfig, attributes);
    } else {
        eglSurface = eglCreateWindowSurface(eglDisplay, eglConfig, static_cast<EGLNativeWindowType>(native.window), nullptr);
    }
    if (eglSurface == EGL_NO_SURFACE) {
        error = "eglCreateWindowSurface: " + std::to_string(eglGetError());
        eglTerminate(eglDisplay);
        return false;
    }

    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 3, EGL_NONE};
    EGLContext eglContext = eglCreateContext(eglDisplay, eglConfig, EGL_NO_CONTEXT, contextAttributes);
    if (eglContext == EGL_NO_CONTEXT) {
        error = "eglCreateContext (GLES3): " + std::to_string(eglGetError());
        eglDestroySurface(eglDisplay, eglSurface);
        eglTerminate(eglDisplay);
        return false;
    }
    if (eglMakeCurrent(eglDisplay, eglSurface, eglSurface, eglContext) != EGL_TRUE) {
        error = "eglMakeCurrent";
        eglDestroyContext(eglDisplay, eglContext);
        eglDestroySurface(eglDisplay, eglSurface);
        eglTerminate(eglDisplay);
        return false;
    }

    display = eglDisplay;
    surface = eglSurface;
    context = eglContext;
    config = eglConfig;
    headless = pbuffer;
    mainWindowState().openGlBackend = chosen == kDesktopGl;
    backend = chosen;

    setSwapInterval(1);
    EGLint value = 0;
    samples = eglGetConfigAttrib(eglDisplay, eglConfig, EGL_SAMPLES, &value) == EGL_TRUE ? value : 0;
    stencilBits = eglGetConfigAttrib(eglDisplay, eglConfig, EGL_STENCIL_SIZE, &value) == EGL_TRUE ? value : 0;
    info = glText(GL_RENDERER) + " | " + glText(GL_VERSION) + " | EGL " + std::to_string(major) + "." +
           std::to_string(minor);
    return true;
}

void GlSurface::destroy() {
    leaveExclusiveFullscreen();
    if (display == nullptr) return;
    mainWindowState().exclusiveActive = false;
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context != nullptr) eglDestroyContext(display, context);
    if (surface != nullptr) eglDestroySurface(display, surface);
    eglTerminate(display);
    display = nullptr;
    surface = nullptr;
    context = nullptr;
}

void GlSurface::size(std::int32_t& width, std::int32_t& height) const {
    EGLint surfaceWidth = 0;
    EGLint surfaceHeight = 0;
    querySize(display, surface, surfaceWidth, surfaceHeight);
    if ((surfaceWidth > 0 && surfaceHeight > 0) || mainWindow() == nullptr || isMinimized()) {
        width = surfaceWidth;
        height = surfaceHeight;
        return;
    }
    clientSize(width, height);
}

void GlSurface::swapBuffers() {
    if (display == nullptr) return;
    MainWindowState& state = mainWindowState();
    if (headless) {
        glFinish();
        ++state.presents;
        return;
    }
    EGLint beforeWidth = 0;
    EGLint beforeHeight = 0;
    querySize(display, surface, beforeWidth, beforeHeight);
    state.insideSwap = true;
    eglSwapBuffers(display, surface);
    state.insideSwap = false;
    EGLint afterWidth = 0;
    EGLint afterHeight = 0;
    querySize(display, surface, afterWidth, afterHeight);
    std::int32_t clientWidth = 0;
    std::int32_t clientHeight = 0;
    clientSize(clientWidth, clientHeight);

    if (beforeWidth == afterWidth && beforeHeight == afterHeight &&
        (isMinimized() || clientWidth <= 0 || clientHeight <= 0 || (clientWidth == afterWidth && clientHeight == afterHeight))) {
        return;
    }
    if (state.swapLogCount++ < kSwapLogLimit) {
        debugLogf("swap: yüzey %dx%d -> %dx%d, istemci %ldx%ld: yeniden çiz", beforeWidth, beforeHeight, afterWidth,
                  afterHeight, static_cast<long>(clientWidth), static_cast<long>(clientHeight));
    }
    state.sizeChangedDuringSwap = true;
}

int GlSurface::setSwapInterval(std::int32_t interval) {
    return display != nullptr ? eglSwapInterval(display, interval) : EGL_FALSE;
}

}  // namespace pc
