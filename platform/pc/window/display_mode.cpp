#include "platform/pc/window/display_mode.h"

#include <SDL.h>

#include <string>

#include "platform/pc/window/main_window.h"

namespace pc {

void restoreDisplayMode() {}

void leaveExclusiveFullscreen() {}

bool tryExclusiveFullscreen() { return false; }

void borderlessOnFocusLoss() {}

void placeFullscreenWindow() {}

void applyDisplayMode(std::int32_t mode, std::int32_t width, std::int32_t height) {
    MainWindowState& state = mainWindowState();
    const bool fullscreen = mode == 0 || mode == 2;
    state.fullscreenWanted = fullscreen;
    state.wantWidth = width;
    state.wantHeight = height;
    if (state.window == nullptr) return;
    SDL_SetWindowFullscreen(state.window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!fullscreen && width > 0 && height > 0) resizeClientArea(width, height);
}

std::string displayStateJson() {
    const MainWindowState& state = mainWindowState();
    std::int32_t width = 0;
    std::int32_t height = 0;
    clientSize(width, height);
    int x = 0;
    int y = 0;
    int outerWidth = 0;
    int outerHeight = 0;
    if (state.window != nullptr) {
        SDL_GetWindowPosition(state.window, &x, &y);
        SDL_GetWindowSize(state.window, &outerWidth, &outerHeight);
    }
    const auto number = [](long long value) { return std::to_string(value); };
    return std::string("{\"mode\":\"") + (state.fullscreenWanted ? "fullscreen" : "windowed") + "\",\"want\":[" +
           number(state.wantWidth) + "," + number(state.wantHeight) + "],\"exclusive\":false,\"foreground\":" +
           (isForegroundWindow() ? "true" : "false") + ",\"client\":[" + number(width) + "," + number(height) +
           "],\"window\":[" + number(x) + "," + number(y) + "," + number(outerWidth) + "," + number(outerHeight) +
           "]}";
}

void notifyClientSize() {
    MainWindowState& state = mainWindowState();
    if (state.window == nullptr || isMinimized()) return;
    std::int32_t width = 0;
    std::int32_t height = 0;
    clientSize(width, height);
    if (state.callbacks.onResize) state.callbacks.onResize(width, height);
}

}  // namespace pc
