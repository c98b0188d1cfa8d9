#include "platform/pc/window/display_mode.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/diag/log.h"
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

namespace {

constexpr std::int32_t kDefaultWidth = 1280;
constexpr std::int32_t kDefaultHeight = 720;

const char* boolText(bool value) { return value ? "true" : "false"; }

}  // namespace

bool fullscreenWanted() { return mainWindowState().fullscreenWanted; }

int displayMode() {
    const MainWindowState& state = mainWindowState();
    if (!state.fullscreenWanted) return 1;
    return state.borderless ? 0 : 2;
}

bool setFullscreen(bool on) {
    MainWindowState& state = mainWindowState();
    if (state.window == nullptr) return false;
    if (on == state.fullscreenWanted) return true;
    state.modeTransition = true;
    state.fullscreenWanted = on;
    SDL_SetWindowFullscreen(state.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    state.modeTransition = false;
    if (!on) debugLog("tam ekran: pencere kipine dönüldü");
    notifyClientSize();
    return true;
}

void applyDisplayMode(int mode, std::int32_t width, std::int32_t height) {
    MainWindowState& state = mainWindowState();
    if (state.window == nullptr) return;
    debugLog("ekran kipi: " + std::to_string(mode) + " " + std::to_string(width) + "x" + std::to_string(height));
    if (mode == 1) {
        setFullscreen(false);
        state.borderless = false;
        SDL_Rect desktop{0, 0, 0, 0};
        const int display = std::max(SDL_GetWindowDisplayIndex(state.window), 0);
        if (SDL_GetDisplayBounds(display, &desktop) != 0 || desktop.w <= 0) desktop = {0, 0, kDefaultWidth, kDefaultHeight};
        const std::int32_t w = std::min(width > 0 ? width : kDefaultWidth, desktop.w);
        const std::int32_t h = std::min(height > 0 ? height : kDefaultHeight, desktop.h);
        SDL_SetWindowSize(state.window, w, h);
        SDL_SetWindowPosition(state.window, SDL_WINDOWPOS_CENTERED_DISPLAY(display), SDL_WINDOWPOS_CENTERED_DISPLAY(display));
        notifyClientSize();
        return;
    }
    // 0 borderless; 2 exclusive, which alone asks for its own size.
    state.borderless = mode != 2;
    state.wantWidth = mode == 2 ? width : 0;
    state.wantHeight = mode == 2 ? height : 0;
    if (!state.fullscreenWanted) setFullscreen(true);
    notifyClientSize();
}

std::vector<std::pair<std::int32_t, std::int32_t>> displayModes() {
    std::vector<std::pair<std::int32_t, std::int32_t>> sizes;
    WindowHandle window = mainWindow();
    if (window == nullptr) return sizes;
    const int display = std::max(SDL_GetWindowDisplayIndex(window), 0);
    const int count = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(display, i, &mode) != 0) continue;
        const std::pair<std::int32_t, std::int32_t> size(mode.w, mode.h);
        if (std::find(sizes.begin(), sizes.end(), size) == sizes.end()) sizes.push_back(size);
    }
    // SDL lists modes largest first; keep that order whatever it gives.
    std::stable_sort(sizes.begin(), sizes.end(), [](const auto& a, const auto& b) {
        return static_cast<std::int64_t>(a.first) * a.second > static_cast<std::int64_t>(b.first) * b.second;
    });
    return sizes;
}

std::string displayStateJson() {
    const MainWindowState& state = mainWindowState();
    std::int32_t clientWidth = 0;
    std::int32_t clientHeight = 0;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    SDL_DisplayMode mode{};
    bool iconic = false;
    bool popup = false;
    if (state.window != nullptr) {
        clientSize(clientWidth, clientHeight);
        SDL_GetWindowPosition(state.window, &x, &y);
        SDL_GetWindowSize(state.window, &w, &h);
        SDL_GetCurrentDisplayMode(std::max(SDL_GetWindowDisplayIndex(state.window), 0), &mode);
        const Uint32 flags = SDL_GetWindowFlags(state.window);
        iconic = (flags & SDL_WINDOW_MINIMIZED) != 0;
        popup = (flags & SDL_WINDOW_BORDERLESS) != 0 || (flags & SDL_WINDOW_FULLSCREEN) != 0;
    }
    char text[1100];
    std::snprintf(text, sizeof text,
                  "{\"mode\":%d,\"want\":%s,\"exclusive\":false,\"foreground\":%s,\"client\":\"%dx%d\","
                  "\"windowRect\":\"%d,%d,%d,%d\",\"displayMode\":\"%dx%d@%dHz\",\"backBufferNow\":\"%dx%d\","
                  "\"iconic\":%s,\"popup\":%s,\"caption\":%s,\"presents\":%llu,\"swapChainAtCreate\":false,"
                  "\"clip\":\"0,0,0,0\",\"clientScreen\":\"%d,%d,%d,%d\",\"clipMatchesClient\":false}",
                  displayMode(), boolText(state.fullscreenWanted), boolText(isForegroundWindow()), clientWidth,
                  clientHeight, x, y, x + w, y + h, mode.w, mode.h, mode.refresh_rate, clientWidth, clientHeight,
                  boolText(iconic), boolText(popup), boolText(!popup), static_cast<unsigned long long>(state.presents),
                  x, y, x + clientWidth, y + clientHeight);
    return text;
}

}  // namespace pc
