#pragma once

// Display modes and full screen. Exclusive full screen needs a DXGI swap
// chain, which does not exist here: the attempts report failure and the
// window stays windowed, so the window procedure's and the pump's calls keep
// their places for when the modes are built.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pc {

void restoreDisplayMode();
void leaveExclusiveFullscreen();
bool tryExclusiveFullscreen();
void borderlessOnFocusLoss();
void placeFullscreenWindow();

// When the window exists and is not minimised: onResize with the client size.
void notifyClientSize();

// Display modes: 0 borderless full screen, 1 window, 2 exclusive full
// screen. Full screen is SDL's desktop full screen here (never truly
// exclusive); the mode numbers and the stored choice stay as they are.
// Mode 1 sizes the client (1280 x 720 for a size of 0 or less, at most the
// desktop) and centres the window; the others go full screen on the window's
// display. Logs "ekran kipi: mode widthxheight". Nothing without a window.
void applyDisplayMode(int mode, std::int32_t width, std::int32_t height);
// False only without a window.
bool setFullscreen(bool on);
bool fullscreenWanted();
int displayMode();
// The sizes the window's display offers (width, height), largest first,
// each once; empty without a window.
std::vector<std::pair<std::int32_t, std::int32_t>> displayModes();
// The display state as one JSON object (mode, want, foreground, client size,
// window rectangle, display mode, presents ...), inserted as it is into the
// log and the graphics diagnostics.
std::string displayStateJson();

}  // namespace pc
