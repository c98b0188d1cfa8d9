#pragma once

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

// When the window exists and is not minimised: onResize with the client size.
void notifyClientSize();

}  // namespace pc
