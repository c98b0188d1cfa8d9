#include "platform/pc/window/main_window.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <string>

#include "core/diag/log.h"
#include "platform/pc/window/pointer.h"
#include "platform/pc/text/text_conversion.h"
#include "platform/pc/window/display_mode.h"
#include "platform/pc/window/message_pump.h"
#include "platform/pc/window/sdl_messages.h"
#include "platform/pc/window/window_messages.h"

// Call flow: `pc::createMainWindow` starts SDL's video and makes the window;
// `pc::pumpMessages` (message_pump.cpp) takes SDL's events, turns each into
// the messages Windows would send (sdl_messages.cpp) and hands them to
// `pc::windowProc` below, which holds the rules: deferral during a frame,
// capture, surrogate pairs, system keys, activation and size. Nothing else
// calls the shell's callbacks.
namespace pc {
namespace {

// Whether a window exists, for posts from other threads.
std::atomic<bool> windowOpen{false};

constexpr std::intptr_t kDefault = 0;  // what DefWindowProc answers for the messages that reach it

template <typename Callback, typename... Args>
void call(const Callback& callback, Args... args) {
    if (callback) callback(args...);
}

std::int32_t signedLow(std::int64_t lParam) { return static_cast<std::int16_t>(lParam & 0xFFFF); }
std::int32_t signedHigh(std::int64_t lParam) { return static_cast<std::int16_t>(lParam >> 16 & 0xFFFF); }
std::int32_t unsignedLow(std::int64_t lParam) { return static_cast<std::int32_t>(lParam & 0xFFFF); }
std::int32_t unsignedHigh(std::int64_t lParam) { return static_cast<std::int32_t>(lParam >> 16 & 0xFFFF); }

bool ctrlDown() { return (SDL_GetModState() & KMOD_CTRL) != 0; }
bool shiftDown() { return (SDL_GetModState() & KMOD_SHIFT) != 0; }

void postQuitMessage() { sdl_messages::push(WM_QUIT, 0, 0); }

void captureMouse(bool on) {
    // Not every video driver can capture (offscreen cannot); the held flags
    // keep the rules either way.
    SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

void focusWindow(WindowHandle window) {
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) == 0) SDL_SetWindowInputFocus(window);
}

void releaseCursorClip(MainWindowState& state) {
    if (!state.cursorClipped) return;
    if (state.window != nullptr) SDL_SetWindowMouseGrab(state.window, SDL_FALSE);
    state.cursorClipped = false;
}

bool primaryButtonDown() {
    // SDL reports the buttons as the player pressed them, already unswapped.
    return (SDL_GetGlobalMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0;
}

void onSize(MainWindowState& state, std::uint64_t wParam, std::int64_t lParam) {
    const bool hidden = state.inTray || wParam == SIZE_MINIMIZED;
    if (hidden != state.lastHidden) {
        state.lastHidden = hidden;
        call(state.callbacks.onHidden, hidden);
        if (!hidden && state.fullscreenWanted && !state.exclusiveActive) postToMainWindow(kReassertFullscreen, 0, 0);
    }
    if (state.insideSwap) {
        state.sizeChangedDuringSwap = true;
        return;
    }
    if (state.modeTransition) return;
    // A full-screen rectangle needs a chosen monitor, which only the display
    // modes set; until then the size is always reported.
    if (!hidden) call(state.callbacks.onResize, unsignedLow(lParam), unsignedHigh(lParam));
}

std::intptr_t onActivation(MainWindowState& state, std::uint32_t message, std::uint64_t wParam) {
    const bool active = wParam != 0;
    if (state.inTray) return 0;
    if (message == kDeferredActivation && active != isForegroundWindow()) return 0;
    if (!state.modeTransition) {
        call(state.callbacks.onFocus, active);
        if (active && !state.rightHeld) setCursorVisible(true);
    }
    if (state.fullscreenWanted) {
        std::string line = std::string("WM_ACTIVATEAPP ") + (active ? "1" : "0");
        if (state.modeTransition) line += " (geçişte)";
        if (state.exclusiveActive) line += " exclusive";
        debugLog(line);
        if (!state.modeTransition) {
            if (active) {
                if (isMinimized()) SDL_RestoreWindow(state.window);
                else postToMainWindow(kReassertFullscreen, 0, 0);
            } else {
                postToMainWindow(kFullscreenFocusLoss, 0, 0);
            }
        }
    }
    return kDefault;
}

void onCharacter(MainWindowState& state, std::uint64_t wParam) {
    const auto unit = static_cast<std::uint16_t>(wParam & 0xFFFF);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        state.pendingHighSurrogate = unit;
        return;
    }
    std::uint32_t codePoint = unit;
    if (unit >= 0xDC00 && unit <= 0xDFFF && state.pendingHighSurrogate != 0) {
        codePoint = 0x10000 + (std::uint32_t{state.pendingHighSurrogate} - 0xD800) * 1024 + (unit - 0xDC00);
    }
    state.pendingHighSurrogate = 0;
    call(state.callbacks.onChar, codePoint);
}

std::intptr_t onSystemKey(MainWindowState& state, std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) {
    const auto key = static_cast<std::uint32_t>(wParam);
    if (message == WM_SYSKEYDOWN) {
        if (key == VK_RETURN) {
            if ((lParam & kKeyAltDown) != 0 && (lParam & kKeyWasDown) == 0) {
                call(state.callbacks.onToggleFullscreen);
                return 0;
            }
            return kDefault;
        }
        if (key == VK_MENU) releaseCursorClip(state);
        if (key == VK_MENU || key == VK_F10) {
            call(state.callbacks.onKeyRepeat, (lParam & kKeyWasDown) != 0);
            call(state.callbacks.onKey, key, true, false, false);
            return 0;
        }
        return kDefault;
    }
    if (key == VK_MENU) updateCursorClip();
    if (key == VK_MENU || key == VK_F10) {
        call(state.callbacks.onKeyRepeat, false);
        call(state.callbacks.onKey, key, false, false, false);
    }
    return kDefault;
}

void onCaptureChanged(MainWindowState& state, std::int64_t lParam) {
    if (state.window != nullptr && lParam == reinterpret_cast<std::intptr_t>(state.window)) return;
    if (state.leftHeld) {
        if (isForegroundWindow() && primaryButtonDown()) {
            captureMouse(true);
            debugLog("yakalama kaybı: sol tuş basılı, yeniden yakalandı");
            return;
        }
        state.leftHeld = false;
        call(state.callbacks.onLeftMouse, 3, 0, 0);
    }
    if (state.rightHeld) {
        state.rightHeld = false;
        call(state.callbacks.onRightMouse, 3, 0, 0);
    }
}

void onReassertFullscreen(MainWindowState& state, std::uint64_t wParam) {
    if (state.inTray || state.window == nullptr || (SDL_GetWindowFlags(state.window) & SDL_WINDOW_SHOWN) == 0) return;
    if (wParam == 1) {
        if (!state.fullscreenWanted) return;
        if (!isMinimized()) {
            state.modeTransition = true;
            placeFullscreenWindow();
            state.modeTransition = false;
            notifyClientSize();
        }
    }
    if (state.fullscreenWanted && !state.exclusiveActive && !isMinimized() && isForegroundWindow()) {
        tryExclusiveFullscreen();
    }
}

void onMouseWheel(MainWindowState& state, std::uint64_t wParam, std::int64_t lParam) {
    int left = 0;
    int top = 0;
    if (state.window != nullptr) SDL_GetWindowPosition(state.window, &left, &top);
    const auto delta = static_cast<std::int16_t>(wParam >> 16 & 0xFFFF);
    call(state.callbacks.onWheel, std::int32_t{delta}, signedLow(lParam) - left, signedHigh(lParam) - top);
}

}  // namespace

MainWindowState& mainWindowState() {
    static MainWindowState state;
    return state;
}

void setLauncherFrame(bool launcher) { mainWindowState().launcherFrame = launcher; }

bool createMainWindow(const std::u16string& title, std::int32_t width, std::int32_t height, WindowCallbacks callbacks,
                      std::string& error) {
    MainWindowState& state = mainWindowState();
    state.callbacks = std::move(callbacks);
    // A close request from the desktop or a signal is one close message; SDL
    // must not add a quit of its own when the window closes.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !sdl_messages::registerMessageEvent()) {
        error = "RegisterClassEx";
        return false;
    }

    Uint32 flags = SDL_WINDOW_HIDDEN;
    int x = SDL_WINDOWPOS_UNDEFINED;
    int y = SDL_WINDOWPOS_UNDEFINED;
    if (state.launcherFrame) {
        flags |= SDL_WINDOW_BORDERLESS;
        SDL_Rect work{};
        if (SDL_GetDisplayUsableBounds(0, &work) == 0) {
            x = work.x + std::max(0, work.w - width) / 2;
            y = work.y + std::max(0, work.h - height) / 2;
        }
    } else {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    SDL_Window* window = SDL_CreateWindow(toUtf8(title).c_str(), x, y, width, height, flags);
    if (window == nullptr) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = "CreateWindowEx";
        return false;
    }
    state.window = window;
    windowOpen = true;
    // Text input stays on: without it SDL delivers no characters at all. The
    // input method's placement follows the text fields.
    SDL_StartTextInput();
    return true;
}

std::intptr_t windowProc(WindowHandle window, std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) {
    MainWindowState& state = mainWindowState();
    if (state.frameInProgress && isDeferrable(message)) {
        deferMessage(message, wParam, lParam);
        return 0;
    }
    const WindowCallbacks& callbacks = state.callbacks;
    switch (message) {
    case WM_DESTROY:
        restoreDisplayMode();
        state.inTray = false;
        postQuitMessage();
        return 0;
    case WM_SIZE:
        onSize(state, wParam, lParam);
        return 0;
    case WM_SETFOCUS:
        call(callbacks.onFocus, true);
        if (!state.rightHeld) setCursorVisible(true);
        updateCursorClip();
        return 0;
    case WM_KILLFOCUS:
        releaseCursorClip(state);
        call(callbacks.onFocus, false);
        return 0;
    case WM_PAINT:
        // Before the first frame the window is not mapped, so nothing shows through.
        if (state.shown) call(callbacks.onPaint);
        return 0;
    case WM_CLOSE:
        if (callbacks.onClose) {
            callbacks.onClose();
            return 0;
        }
        if (window == state.window) destroyMainWindow();
        return kDefault;
    case WM_ERASEBKGND:
        return 1;
    case WM_ACTIVATEAPP:
        if (wParam == 0) releaseCursorClip(state);
        if (state.insideSwap && state.fullscreenWanted) {
            postToMainWindow(kDeferredActivation, wParam, 0);
            return kDefault;
        }
        return onActivation(state, message, wParam);
    case WM_SETCURSOR:
        if ((lParam & 0xFFFF) == HTCLIENT) {
            setCursorVisible(state.cursorVisible);
            return 1;
        }
        return kDefault;
    case WM_KEYDOWN:
    case WM_KEYUP:
        call(callbacks.onKeyRepeat, message == WM_KEYDOWN && (lParam & kKeyWasDown) != 0);
        call(callbacks.onKey, static_cast<std::uint32_t>(wParam), message == WM_KEYDOWN, ctrlDown(), shiftDown());
        return kDefault;
    case WM_CHAR:
        onCharacter(state, wParam);
        return 0;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        return onSystemKey(state, message, wParam, lParam);
    case WM_MOUSEMOVE:
        if (state.windowDrag) {
            int mouseX = 0;
            int mouseY = 0;
            SDL_GetGlobalMouseState(&mouseX, &mouseY);
            if (state.window != nullptr) {
                SDL_SetWindowPosition(state.window, state.dragWindowX + mouseX - state.dragMouseX,
                                      state.dragWindowY + mouseY - state.dragMouseY);
            }
            return 0;
        }
        if ((wParam & MK_LBUTTON) != 0 && state.leftHeld) call(callbacks.onLeftMouse, 2, signedLow(lParam), signedHigh(lParam));
        if ((wParam & MK_RBUTTON) != 0 && state.rightHeld) call(callbacks.onRightMouse, 2, signedLow(lParam), signedHigh(lParam));
        return 0;
    case WM_LBUTTONDOWN:
        captureMouse(true);
        state.leftHeld = true;
        if (state.window != nullptr) focusWindow(state.window);
        call(callbacks.onLeftMouse, 0, signedLow(lParam), signedHigh(lParam));
        return 0;
    case WM_LBUTTONUP:
        if (state.windowDrag) {
            state.windowDrag = false;
            return 0;
        }
        if (state.leftHeld) {
            state.leftHeld = false;
            if (!state.rightHeld) captureMouse(false);
        }
        call(callbacks.onLeftMouse, 1, signedLow(lParam), signedHigh(lParam));
        return 0;
    case WM_RBUTTONDOWN:
        if (!state.leftHeld) captureMouse(true);
        state.rightHeld = true;
        if (state.window != nullptr) focusWindow(state.window);
        call(callbacks.onRightMouse, 0, signedLow(lParam), signedHigh(lParam));
        return 0;
    case WM_RBUTTONUP:
        if (state.rightHeld) {
            state.rightHeld = false;
            if (!state.leftHeld) captureMouse(false);
            call(callbacks.onRightMouse, 1, signedLow(lParam), signedHigh(lParam));
        }
        return 0;
    case WM_MBUTTONDOWN:
        if (state.window != nullptr) focusWindow(state.window);
        call(callbacks.onMiddleClick, signedLow(lParam), signedHigh(lParam));
        return 0;
    case WM_MOUSEWHEEL:
        onMouseWheel(state, wParam, lParam);
        return 0;
    case WM_CAPTURECHANGED:
        onCaptureChanged(state, lParam);
        return 0;
    case kWake:
        return 0;
    case kReassertFullscreen:
        onReassertFullscreen(state, wParam);
        return 0;
    case kDeferredActivation:
        return onActivation(state, message, wParam);
    case kFullscreenFocusLoss:
        if (!state.inTray && state.fullscreenWanted && !state.modeTransition && !isForegroundWindow()) {
            borderlessOnFocusLoss();
        }
        return 0;
    case kTrayIcon:
    case kCloseGuide:
        return 0;  // no notification-area icon and no web guide exist here
    default:
        return kDefault;
    }
}

void destroyMainWindow() {
    MainWindowState& state = mainWindowState();
    if (state.window == nullptr) return;
    windowProc(state.window, WM_DESTROY, 0, 0);
    windowOpen = false;
    SDL_StopTextInput();
    SDL_DestroyWindow(state.window);
    // The record starts over; what other services configured stays.
    WindowCallbacks kept = std::move(state.callbacks);
    const bool launcherFrame = state.launcherFrame;
    state = MainWindowState{};
    state.callbacks = std::move(kept);
    state.launcherFrame = launcherFrame;
}

WindowHandle mainWindow() { return mainWindowState().window; }

bool postToMainWindow(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) {
    return windowOpen && sdl_messages::push(message, wParam, lParam);
}

int setWindowTitle(const std::u16string& title) {
    WindowHandle window = mainWindow();
    if (window == nullptr) return 0;
    SDL_SetWindowTitle(window, toUtf8(title).c_str());
    return 1;
}

void resizeClientArea(std::int32_t width, std::int32_t height) {
    if (WindowHandle window = mainWindow()) SDL_SetWindowSize(window, width, height);
}

void clientSize(std::int32_t& width, std::int32_t& height) {
    width = 0;
    height = 0;
    if (WindowHandle window = mainWindow()) SDL_GetWindowSize(window, &width, &height);
}

std::int32_t displayFrequency() {
    WindowHandle window = mainWindow();
    if (window == nullptr) return 0;
    const int display = SDL_GetWindowDisplayIndex(window);
    SDL_DisplayMode mode{};
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

void showMainWindow() {
    MainWindowState& state = mainWindowState();
    if (state.window == nullptr || state.shown) return;
    SDL_ShowWindow(state.window);
    state.shown = true;
    SDL_RaiseWindow(state.window);
    if (state.fullscreenWanted) postToMainWindow(kReassertFullscreen, 0, 0);
}

void minimizeToTray() {
    MainWindowState& state = mainWindowState();
    if (state.window == nullptr || state.inTray) return;
    SDL_MinimizeWindow(state.window);
}

void beginWindowDrag() {
    MainWindowState& state = mainWindowState();
    if (state.window == nullptr) return;
    captureMouse(false);
    state.leftHeld = false;
    SDL_GetGlobalMouseState(&state.dragMouseX, &state.dragMouseY);
    SDL_GetWindowPosition(state.window, &state.dragWindowX, &state.dragWindowY);
    state.windowDrag = true;
}

void imeEnable(bool on) {
    if (on) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

void imePlace(std::int32_t left, std::int32_t top, std::int32_t height) {
    SDL_Rect rect{left, top, 1, height > 0 ? height : 1};
    SDL_SetTextInputRect(&rect);
}

bool capsLockOn() { return (SDL_GetModState() & KMOD_CAPS) != 0; }

bool isForegroundWindow() {
    WindowHandle window = mainWindow();
    return window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

bool isMinimized() {
    WindowHandle window = mainWindow();
    return window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) != 0;
}

}  // namespace pc
