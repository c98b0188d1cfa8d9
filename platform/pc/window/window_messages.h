#pragma once

#include <cstdint>

// The window messages of the main window under their Windows names and values.
// SDL's events are turned into these, so the window procedure keeps the rules
// that the rest of the client was written against.
namespace pc {

inline constexpr std::uint32_t WM_DESTROY = 0x0002;
inline constexpr std::uint32_t WM_MOVE = 0x0003;
inline constexpr std::uint32_t WM_SIZE = 0x0005;
inline constexpr std::uint32_t WM_SETFOCUS = 0x0007;
inline constexpr std::uint32_t WM_KILLFOCUS = 0x0008;
inline constexpr std::uint32_t WM_PAINT = 0x000F;
inline constexpr std::uint32_t WM_CLOSE = 0x0010;
inline constexpr std::uint32_t WM_QUIT = 0x0012;
inline constexpr std::uint32_t WM_ERASEBKGND = 0x0014;
inline constexpr std::uint32_t WM_ACTIVATEAPP = 0x001C;
inline constexpr std::uint32_t WM_SETCURSOR = 0x0020;
inline constexpr std::uint32_t WM_KEYDOWN = 0x0100;
inline constexpr std::uint32_t WM_KEYUP = 0x0101;
inline constexpr std::uint32_t WM_CHAR = 0x0102;
inline constexpr std::uint32_t WM_SYSKEYDOWN = 0x0104;
inline constexpr std::uint32_t WM_SYSKEYUP = 0x0105;
inline constexpr std::uint32_t WM_SYSCHAR = 0x0106;
inline constexpr std::uint32_t WM_SYSCOMMAND = 0x0112;
inline constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;
inline constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr std::uint32_t WM_LBUTTONDBLCLK = 0x0203;
inline constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr std::uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr std::uint32_t WM_MBUTTONDOWN = 0x0207;
inline constexpr std::uint32_t WM_MOUSEWHEEL = 0x020A;
inline constexpr std::uint32_t WM_CAPTURECHANGED = 0x0215;
inline constexpr std::uint32_t WM_APP = 0x8000;

// Application messages of the main window.
inline constexpr std::uint32_t kWake = WM_APP + 1;
inline constexpr std::uint32_t kReassertFullscreen = WM_APP + 2;
inline constexpr std::uint32_t kDeferredActivation = WM_APP + 3;
inline constexpr std::uint32_t kFullscreenFocusLoss = WM_APP + 4;
inline constexpr std::uint32_t kTrayIcon = WM_APP + 5;
inline constexpr std::uint32_t kCloseGuide = WM_APP + 77;

// WM_SIZE kinds, mouse-key flags of wParam, the client hit-test code and the
// key-menu system command.
inline constexpr std::uint64_t SIZE_RESTORED = 0;
inline constexpr std::uint64_t SIZE_MINIMIZED = 1;
inline constexpr std::uint64_t SIZE_MAXIMIZED = 2;
inline constexpr std::uint64_t MK_LBUTTON = 0x0001;
inline constexpr std::uint64_t MK_RBUTTON = 0x0002;
inline constexpr std::uint64_t MK_SHIFT = 0x0004;
inline constexpr std::uint64_t MK_CONTROL = 0x0008;
inline constexpr std::uint64_t MK_MBUTTON = 0x0010;
inline constexpr std::int64_t HTCLIENT = 1;
inline constexpr std::uint64_t SC_KEYMENU = 0xF100;

// Key message lParam bits: the context code (Alt held), the previous key state
// (set on auto-repeat) and the transition state (set on release).
inline constexpr std::int64_t kKeyAltDown = std::int64_t{1} << 29;
inline constexpr std::int64_t kKeyWasDown = std::int64_t{1} << 30;
inline constexpr std::int64_t kKeyReleased = std::int64_t{1} << 31;

// Virtual keys the window procedure itself looks at.
inline constexpr std::uint32_t VK_BACK = 0x08;
inline constexpr std::uint32_t VK_TAB = 0x09;
inline constexpr std::uint32_t VK_RETURN = 0x0D;
inline constexpr std::uint32_t VK_SHIFT = 0x10;
inline constexpr std::uint32_t VK_CONTROL = 0x11;
inline constexpr std::uint32_t VK_MENU = 0x12;
inline constexpr std::uint32_t VK_ESCAPE = 0x1B;
inline constexpr std::uint32_t VK_F10 = 0x79;

// Client coordinates packed the way lParam carries them (signed 16 bits each).
inline constexpr std::int64_t pointParam(std::int32_t x, std::int32_t y) {
    return static_cast<std::int64_t>(static_cast<std::uint16_t>(x) | static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16);
}

}  // namespace pc
