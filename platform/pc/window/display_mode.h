#pragma once

#include <cstdint>
#include <string>

// Display modes and full screen. Exclusive full screen needs a DXGI swap
// chain, which does not exist here: the attempts report failure and the
// window stays windowed, so the window procedure's and the pump's calls keep
// their places for when the modes are built.
namespace pc {

void restoreDisplayMode();
void leaveExclusiveFullscreen();
bool tryExclusiveFullscreen();
void borderlessOnFocusLoss();
void placeFullscreenWindow();

// The wanted display mode (0 and 2 full screen, 1 windowed) and client size:
// full screen here is the desktop-sized borderless window SDL makes; a
// windowed mode with a positive size resizes the client area to it.
void applyDisplayMode(std::int32_t mode, std::int32_t width, std::int32_t height);
// The display state as one JSON object: mode, want, foreground, client size
// and window rectangle.
std::string displayStateJson();

// When the window exists and is not minimised: onResize with the client size.
void notifyClientSize();

}  // namespace pc
