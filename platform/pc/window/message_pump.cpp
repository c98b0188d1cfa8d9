#include "platform/pc/window/message_pump.h"

#include <SDL.h>

#include "platform/pc/window/display_mode.h"
#include "platform/pc/window/main_window.h"
#include "platform/pc/window/sdl_messages.h"
#include "platform/pc/window/window_messages.h"

namespace pc {
namespace {

constexpr std::uint64_t kExclusiveRecheckMs = 500;

DeferredMessage takeOldest(MainWindowState& state) {
    const DeferredMessage oldest = state.deferred[0];
    for (int i = 1; i < state.deferredCount; ++i) state.deferred[i - 1] = state.deferred[i];
    --state.deferredCount;
    return oldest;
}

void replayDeferred(MainWindowState& state) {
    while (!state.frameInProgress && state.deferredCount > 0) {
        const DeferredMessage message = takeOldest(state);
        if (state.window != nullptr) windowProc(state.window, message.message, message.wParam, message.lParam);
    }
}

void recheckExclusive(MainWindowState& state) {
    if (state.inTray || !state.fullscreenWanted || state.borderless || state.exclusiveActive || state.modeTransition ||
        state.swapChain == nullptr || !isForegroundWindow() || isMinimized()) {
        return;
    }
    const std::uint64_t now = SDL_GetTicks64();
    if (now - state.lastExclusiveCheck <= kExclusiveRecheckMs) return;
    state.lastExclusiveCheck = now;
    tryExclusiveFullscreen();
}

}  // namespace

bool isDeferrable(std::uint32_t message) {
    return message == WM_SIZE || message == WM_ACTIVATEAPP || message == kReassertFullscreen ||
           message == kDeferredActivation || message == kFullscreenFocusLoss;
}

void deferMessage(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) {
    MainWindowState& state = mainWindowState();
    // One entry per message id, with the parameters of its latest arrival.
    for (int i = 0; i < state.deferredCount; ++i) {
        if (state.deferred[i].message != message) continue;
        for (int j = i + 1; j < state.deferredCount; ++j) state.deferred[j - 1] = state.deferred[j];
        --state.deferredCount;
        break;
    }
    if (state.deferredCount == kMaxDeferredMessages) takeOldest(state);
    state.deferred[state.deferredCount++] = DeferredMessage{message, wParam, lParam};
}

bool pumpMessages() {
    MainWindowState& state = mainWindowState();
    replayDeferred(state);

    // SDL ends a polling round at the events that were queued when it began,
    // so that a busy device cannot hold the loop. Messages posted meanwhile
    // (the quit message of a destroyed window) still belong to this drain.
    SDL_Event event;
    do {
        while (SDL_PollEvent(&event) != 0) {
            std::uint32_t message = 0;
            std::uint64_t wParam = 0;
            std::int64_t lParam = 0;
            if (sdl_messages::posted(event, message, wParam, lParam)) {
                if (message == WM_QUIT) return false;
                if (state.window != nullptr) windowProc(state.window, message, wParam, lParam);
            } else {
                sdl_messages::dispatch(event);
            }
        }
    } while (sdl_messages::anyPosted());

    if (state.sizeChangedDuringSwap && !state.modeTransition) {
        state.sizeChangedDuringSwap = false;
        notifyClientSize();
    }
    recheckExclusive(state);
    return true;
}

std::int32_t waitMessages(std::int32_t timeoutMs) {
    // Only looks: the event stays queued for the next pump.
    const int arrived = timeoutMs < 0 ? SDL_WaitEvent(nullptr) : SDL_WaitEventTimeout(nullptr, timeoutMs);
    return arrived != 0 ? kWaitInput : kWaitTimeout;
}

void wakeMainWindow() { postToMainWindow(kWake, 0, 0); }

bool* frameInProgressFlag() { return &mainWindowState().frameInProgress; }

}  // namespace pc
