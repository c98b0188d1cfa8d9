#include "platform/pc/window/display_mode.h"

#include <SDL.h>

#include "platform/pc/window/main_window.h"

namespace pc {

void restoreDisplayMode() {}

void leaveExclusiveFullscreen() {}

bool tryExclusiveFullscreen() { return false; }

void borderlessOnFocusLoss() {}

void placeFullscreenWindow() {}

void notifyClientSize() {
    MainWindowState& state = mainWindowState();
    if (state.window == nullptr || isMinimized()) return;
    std::int32_t width = 0;
    std::int32_t height = 0;
    clientSize(width, height);
    if (state.callbacks.onResize) state.callbacks.onResize(width, height);
}

}  // namespace pc
