#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct SDL_Window;

// The main window: each process that shows anything has exactly one. SDL owns
// the real window; its events become Windows-style messages (window_messages.h)
// that `pc::windowProc` turns into the thirteen callbacks of the PC shell.
//
// Threads: everything here belongs to the main thread, except
// `pc::postToMainWindow` (and `pc::wakeMainWindow` of the pump), which any
// thread may call.
namespace pc {

using WindowHandle = SDL_Window*;

// Each member may be empty; an empty one is skipped.
struct WindowCallbacks {
    std::function<void(std::int32_t width, std::int32_t height)> onResize;
    // action 0 press, 1 release, 2 move while held, 3 capture lost (x = y = 0)
    std::function<void(std::int32_t action, std::int32_t x, std::int32_t y)> onLeftMouse;
    std::function<void(std::uint32_t codePoint)> onChar;
    std::function<void(std::uint32_t virtualKey, bool down, bool ctrl, bool shift)> onKey;
    std::function<void()> onClose;
    std::function<void()> onPaint;
    std::function<void(std::int32_t action, std::int32_t x, std::int32_t y)> onRightMouse;
    std::function<void(std::int32_t delta, std::int32_t x, std::int32_t y)> onWheel;
    std::function<void(bool repeat)> onKeyRepeat;
    std::function<void(bool hidden)> onHidden;
    std::function<void(bool focused)> onFocus;
    std::function<void()> onToggleFullscreen;
    std::function<void(std::int32_t x, std::int32_t y)> onMiddleClick;
};

struct DeferredMessage {
    std::uint32_t message = 0;
    std::uint64_t wParam = 0;
    std::int64_t lParam = 0;
};

inline constexpr int kMaxDeferredMessages = 5;

// The one process-wide record of the main window (main thread only). The
// display-mode, swap-chain and cursor fields are written by their own services.
struct MainWindowState {
    WindowHandle window = nullptr;
    WindowCallbacks callbacks;
    bool launcherFrame = false;
    bool leftHeld = false;
    bool rightHeld = false;
    std::uint16_t pendingHighSurrogate = 0;
    bool shown = false;
    bool lastHidden = false;
    bool inTray = false;
    bool frameInProgress = false;
    DeferredMessage deferred[kMaxDeferredMessages];
    int deferredCount = 0;
    std::uint64_t lastExclusiveCheck = 0;
    // display modes
    bool fullscreenWanted = false;
    bool borderless = false;
    bool exclusiveActive = false;
    bool modeTransition = false;
    int fullscreenMonitor = -1;  // display index, -1 when none was chosen
    std::int32_t wantWidth = 0;
    std::int32_t wantHeight = 0;
    // GL surface
    bool openGlBackend = false;
    bool insideSwap = false;
    bool sizeChangedDuringSwap = false;
    std::int32_t swapLogCount = 0;
    // swap chain (never captured here: there is no DXGI)
    void* swapChain = nullptr;
    std::uint64_t presents = 0;
    // the window moved with the mouse (a launcher drag): where it began
    bool windowDrag = false;
    std::int32_t dragMouseX = 0;
    std::int32_t dragMouseY = 0;
    std::int32_t dragWindowX = 0;
    std::int32_t dragWindowY = 0;
    // cursor
    bool cursorVisible = true;
    bool cursorClipped = false;
    bool edgeClipActive = false;
};

MainWindowState& mainWindowState();

// Before the window exists: the launcher's popup frame, centred on the
// primary work area.
void setLauncherFrame(bool launcher);

// Creates the window hidden. On failure `error` is "RegisterClassEx" (the
// video system cannot start) or "CreateWindowEx".
bool createMainWindow(const std::u16string& title, std::int32_t width, std::int32_t height,
                      WindowCallbacks callbacks, std::string& error);

// Handles one message by the main window's rules; returns what Windows would.
std::intptr_t windowProc(WindowHandle window, std::uint32_t message, std::uint64_t wParam, std::int64_t lParam);

// The default handling of a close: WM_DESTROY (which posts the quit message)
// and the window is gone. Also the process's tear-down of the window.
void destroyMainWindow();

WindowHandle mainWindow();
// Queues the message for the pump; false when there is no window.
bool postToMainWindow(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam);
int setWindowTitle(const std::u16string& title);
void resizeClientArea(std::int32_t width, std::int32_t height);
void clientSize(std::int32_t& width, std::int32_t& height);
// The refresh rate in hertz of the display that holds the main window; 0
// when there is no window or the display does not say.
std::int32_t displayFrequency();
void showMainWindow();
// There is no notification area here: the window is only minimised.
void minimizeToTray();
// Moves the window with the mouse until the left button is released (what a
// press on the caption does); the moves go to nobody else meanwhile.
void beginWindowDrag();
// The input method on (typed text arrives) or off, and where its composition
// window goes (window pixels).
void imeEnable(bool on);
void imePlace(std::int32_t left, std::int32_t top, std::int32_t height);
// Caps Lock's toggle state.
bool capsLockOn();

// True when the main window has the keyboard focus (Windows' foreground window).
bool isForegroundWindow();
bool isMinimized();

}  // namespace pc
