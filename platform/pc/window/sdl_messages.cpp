#include "platform/pc/window/sdl_messages.h"

#include <SDL.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <string>

#include "platform/pc/text/text_conversion.h"
#include "platform/pc/window/main_window.h"
#include "platform/pc/window/window_messages.h"

namespace pc::sdl_messages {
namespace {

std::atomic<Uint32> messageEventType{0};

// Keys whose virtual key does not follow the keyboard layout, by position.
// Letters and digits take the layout's character instead (virtualKey below).
struct KeyEntry {
    SDL_Scancode scancode;
    std::uint32_t virtualKey;
};

constexpr KeyEntry kKeyTable[] = {
    {SDL_SCANCODE_BACKSPACE, 0x08},    {SDL_SCANCODE_TAB, 0x09},          {SDL_SCANCODE_RETURN, 0x0D},
    {SDL_SCANCODE_KP_ENTER, 0x0D},     {SDL_SCANCODE_LSHIFT, 0x10},       {SDL_SCANCODE_RSHIFT, 0x10},
    {SDL_SCANCODE_LCTRL, 0x11},        {SDL_SCANCODE_RCTRL, 0x11},        {SDL_SCANCODE_LALT, 0x12},
    {SDL_SCANCODE_RALT, 0x12},         {SDL_SCANCODE_PAUSE, 0x13},        {SDL_SCANCODE_CAPSLOCK, 0x14},
    {SDL_SCANCODE_ESCAPE, 0x1B},       {SDL_SCANCODE_SPACE, 0x20},        {SDL_SCANCODE_PAGEUP, 0x21},
    {SDL_SCANCODE_PAGEDOWN, 0x22},     {SDL_SCANCODE_END, 0x23},          {SDL_SCANCODE_HOME, 0x24},
    {SDL_SCANCODE_LEFT, 0x25},         {SDL_SCANCODE_UP, 0x26},           {SDL_SCANCODE_RIGHT, 0x27},
    {SDL_SCANCODE_DOWN, 0x28},         {SDL_SCANCODE_PRINTSCREEN, 0x2C},  {SDL_SCANCODE_INSERT, 0x2D},
    {SDL_SCANCODE_DELETE, 0x2E},       {SDL_SCANCODE_LGUI, 0x5B},         {SDL_SCANCODE_RGUI, 0x5C},
    {SDL_SCANCODE_APPLICATION, 0x5D},  {SDL_SCANCODE_KP_0, 0x60},         {SDL_SCANCODE_KP_1, 0x61},
    {SDL_SCANCODE_KP_2, 0x62},         {SDL_SCANCODE_KP_3, 0x63},         {SDL_SCANCODE_KP_4, 0x64},
    {SDL_SCANCODE_KP_5, 0x65},         {SDL_SCANCODE_KP_6, 0x66},         {SDL_SCANCODE_KP_7, 0x67},
    {SDL_SCANCODE_KP_8, 0x68},         {SDL_SCANCODE_KP_9, 0x69},         {SDL_SCANCODE_KP_MULTIPLY, 0x6A},
    {SDL_SCANCODE_KP_PLUS, 0x6B},      {SDL_SCANCODE_KP_MINUS, 0x6D},     {SDL_SCANCODE_KP_PERIOD, 0x6E},
    {SDL_SCANCODE_KP_DIVIDE, 0x6F},    {SDL_SCANCODE_F1, 0x70},           {SDL_SCANCODE_F2, 0x71},
    {SDL_SCANCODE_F3, 0x72},           {SDL_SCANCODE_F4, 0x73},           {SDL_SCANCODE_F5, 0x74},
    {SDL_SCANCODE_F6, 0x75},           {SDL_SCANCODE_F7, 0x76},           {SDL_SCANCODE_F8, 0x77},
    {SDL_SCANCODE_F9, 0x78},           {SDL_SCANCODE_F10, 0x79},          {SDL_SCANCODE_F11, 0x7A},
    {SDL_SCANCODE_F12, 0x7B},          {SDL_SCANCODE_NUMLOCKCLEAR, 0x90}, {SDL_SCANCODE_SCROLLLOCK, 0x91},
    {SDL_SCANCODE_SEMICOLON, 0xBA},    {SDL_SCANCODE_EQUALS, 0xBB},       {SDL_SCANCODE_COMMA, 0xBC},
    {SDL_SCANCODE_MINUS, 0xBD},        {SDL_SCANCODE_PERIOD, 0xBE},       {SDL_SCANCODE_SLASH, 0xBF},
    {SDL_SCANCODE_GRAVE, 0xC0},        {SDL_SCANCODE_LEFTBRACKET, 0xDB},  {SDL_SCANCODE_BACKSLASH, 0xDC},
    {SDL_SCANCODE_RIGHTBRACKET, 0xDD}, {SDL_SCANCODE_APOSTROPHE, 0xDE},   {SDL_SCANCODE_NONUSBACKSLASH, 0xE2},
};

std::intptr_t send(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) {
    return windowProc(mainWindow(), message, wParam, lParam);
}

std::uint64_t mouseKeyFlags(Uint32 buttons) {
    std::uint64_t flags = 0;
    if ((buttons & SDL_BUTTON_LMASK) != 0) flags |= MK_LBUTTON;
    if ((buttons & SDL_BUTTON_RMASK) != 0) flags |= MK_RBUTTON;
    if ((buttons & SDL_BUTTON_MMASK) != 0) flags |= MK_MBUTTON;
    const SDL_Keymod mods = SDL_GetModState();
    if ((mods & KMOD_SHIFT) != 0) flags |= MK_SHIFT;
    if ((mods & KMOD_CTRL) != 0) flags |= MK_CONTROL;
    return flags;
}

// Alt without Ctrl makes a key a system key (Ctrl+Alt is AltGr on many
// layouts); Alt itself and F10 always are.
bool isSystemKey(std::uint32_t key, Uint16 mods) {
    return key == VK_MENU || key == VK_F10 || ((mods & KMOD_ALT) != 0 && (mods & KMOD_CTRL) == 0);
}

void onKey(const SDL_KeyboardEvent& event) {
    const std::uint32_t key = virtualKey(event.keysym);
    if (key == 0) return;
    const bool down = event.type == SDL_KEYDOWN;
    const bool system = isSystemKey(key, event.keysym.mod);
    std::int64_t lParam = 1 | std::int64_t{event.keysym.scancode & 0xFF} << 16;
    if ((event.keysym.mod & KMOD_ALT) != 0) lParam |= kKeyAltDown;
    if (!down || event.repeat != 0) lParam |= kKeyWasDown;
    if (!down) lParam |= kKeyReleased;
    send(system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP), key, lParam);
    if (!down) return;
    // What TranslateMessage adds: the control characters of these four keys
    // (typed text arrives as text input events instead).
    const bool control = key == VK_BACK || key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE;
    if (control) send(system ? WM_SYSCHAR : WM_CHAR, key, lParam);
}

void onText(const SDL_TextInputEvent& event) {
    const bool system = isSystemKey(0, static_cast<Uint16>(SDL_GetModState()));
    for (const char16_t unit : toWide(event.text)) send(system ? WM_SYSCHAR : WM_CHAR, unit, 1);
}

void onButton(const SDL_MouseButtonEvent& event) {
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    std::uint32_t message;
    switch (event.button) {
    case SDL_BUTTON_LEFT: message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
    case SDL_BUTTON_RIGHT: message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
    case SDL_BUTTON_MIDDLE:
        if (!down) return;
        message = WM_MBUTTONDOWN;
        break;
    default: return;
    }
    send(message, mouseKeyFlags(SDL_GetMouseState(nullptr, nullptr)), pointParam(event.x, event.y));
}

void onWheel(const SDL_MouseWheelEvent& event) {
    float notches = event.preciseY;
    if (event.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
    const auto delta = static_cast<std::int16_t>(std::lround(notches * 120.0f));
    if (delta == 0) return;
    int left = 0;
    int top = 0;
    SDL_GetWindowPosition(mainWindow(), &left, &top);
    const std::uint64_t wParam =
        std::uint64_t{static_cast<std::uint16_t>(delta)} << 16 | mouseKeyFlags(SDL_GetMouseState(nullptr, nullptr));
    send(WM_MOUSEWHEEL, wParam, pointParam(event.mouseX + left, event.mouseY + top));
}

std::int64_t currentClientSize() {
    std::int32_t width = 0;
    std::int32_t height = 0;
    clientSize(width, height);
    return pointParam(width, height);
}

void onWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE: send(WM_CLOSE, 0, 0); break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
        const Uint32 flags = SDL_GetWindowFlags(mainWindow());
        const std::uint64_t kind = (flags & SDL_WINDOW_MINIMIZED) != 0   ? SIZE_MINIMIZED
                                   : (flags & SDL_WINDOW_MAXIMIZED) != 0 ? SIZE_MAXIMIZED
                                                                         : SIZE_RESTORED;
        send(WM_SIZE, kind, pointParam(event.data1, event.data2));
        break;
    }
    case SDL_WINDOWEVENT_MINIMIZED: send(WM_SIZE, SIZE_MINIMIZED, 0); break;
    case SDL_WINDOWEVENT_RESTORED: send(WM_SIZE, SIZE_RESTORED, currentClientSize()); break;
    case SDL_WINDOWEVENT_MAXIMIZED: send(WM_SIZE, SIZE_MAXIMIZED, currentClientSize()); break;
    case SDL_WINDOWEVENT_MOVED: send(WM_MOVE, 0, pointParam(event.data1, event.data2)); break;
    case SDL_WINDOWEVENT_EXPOSED: send(WM_PAINT, 0, 0); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        send(WM_ACTIVATEAPP, 1, 0);
        send(WM_SETFOCUS, 0, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST: {
        // SDL reports no capture change: losing the focus with a button held
        // is the moment Windows would take the capture away.
        const MainWindowState& state = mainWindowState();
        if (state.leftHeld || state.rightHeld) send(WM_CAPTURECHANGED, 0, 0);
        send(WM_KILLFOCUS, 0, 0);
        send(WM_ACTIVATEAPP, 0, 0);
        break;
    }
    default: break;
    }
}

bool forMainWindow(Uint32 windowId) {
    WindowHandle window = mainWindow();
    return window != nullptr && SDL_GetWindowID(window) == windowId;
}

}  // namespace

bool registerMessageEvent() {
    static std::once_flag once;
    std::call_once(once, [] {
        const Uint32 type = SDL_RegisterEvents(1);
        if (type != static_cast<Uint32>(-1)) messageEventType = type;
    });
    return messageEventType != 0;
}

bool push(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) {
    const Uint32 type = messageEventType;
    if (type == 0) return false;
    SDL_Event event{};
    event.type = type;
    event.user.code = static_cast<Sint32>(message);
    event.user.data1 = reinterpret_cast<void*>(static_cast<std::uintptr_t>(wParam));
    event.user.data2 = reinterpret_cast<void*>(static_cast<std::intptr_t>(lParam));
    return SDL_PushEvent(&event) == 1;
}

bool anyPosted() {
    const Uint32 type = messageEventType;
    return type != 0 && SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, type, type) > 0;
}

bool posted(const SDL_Event& event, std::uint32_t& message, std::uint64_t& wParam, std::int64_t& lParam) {
    const Uint32 type = messageEventType;
    if (type == 0 || event.type != type) return false;
    message = static_cast<std::uint32_t>(event.user.code);
    wParam = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(event.user.data1));
    lParam = static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(event.user.data2));
    return true;
}

void dispatch(const SDL_Event& event) {
    if (mainWindow() == nullptr) return;
    switch (event.type) {
    case SDL_QUIT: send(WM_CLOSE, 0, 0); break;  // a signal's quit request is a close of the window
    case SDL_WINDOWEVENT:
        if (forMainWindow(event.window.windowID)) onWindowEvent(event.window);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (forMainWindow(event.key.windowID)) onKey(event.key);
        break;
    case SDL_TEXTINPUT:
        if (forMainWindow(event.text.windowID)) onText(event.text);
        break;
    case SDL_MOUSEMOTION:
        if (forMainWindow(event.motion.windowID)) {
            send(WM_MOUSEMOVE, mouseKeyFlags(event.motion.state), pointParam(event.motion.x, event.motion.y));
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (forMainWindow(event.button.windowID)) onButton(event.button);
        break;
    case SDL_MOUSEWHEEL:
        if (forMainWindow(event.wheel.windowID)) onWheel(event.wheel);
        break;
    default: break;
    }
}

std::uint32_t virtualKey(const SDL_Keysym& key) {
    const SDL_Keycode code = key.sym;
    if (code >= SDLK_a && code <= SDLK_z) return static_cast<std::uint32_t>('A' + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9) return static_cast<std::uint32_t>(code);
    for (const KeyEntry& entry : kKeyTable) {
        if (entry.scancode == key.scancode) return entry.virtualKey;
    }
    // Layouts without Latin letters: Windows names these keys by position.
    if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z) {
        return static_cast<std::uint32_t>('A' + (key.scancode - SDL_SCANCODE_A));
    }
    if (key.scancode >= SDL_SCANCODE_1 && key.scancode <= SDL_SCANCODE_9) {
        return static_cast<std::uint32_t>('1' + (key.scancode - SDL_SCANCODE_1));
    }
    if (key.scancode == SDL_SCANCODE_0) return '0';
    return 0;
}

}  // namespace pc::sdl_messages
