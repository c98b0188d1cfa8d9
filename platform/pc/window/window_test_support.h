#pragma once

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/pc/window/main_window.h"
#include "platform/pc/window/message_pump.h"

namespace pc::testing {

// A main window on SDL's offscreen driver whose callbacks write one line per
// call, so that a test compares what the shell would have seen.
class RecordingWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", videoDriver(), 1);
        std::string error;
        ASSERT_TRUE(pc::createMainWindow(u"test", 640, 480, callbacks(withClose()), error)) << error;
        pc::pumpMessages();  // whatever creating the window queued
        calls.clear();
    }
    void TearDown() override {
        pc::destroyMainWindow();
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
        }
        SDL_Quit();
    }

    virtual const char* videoDriver() const { return "offscreen"; }
    virtual bool withClose() const { return true; }

    pc::WindowCallbacks callbacks(bool close) {
        pc::WindowCallbacks c;
        c.onResize = [this](int w, int h) { add("resize " + std::to_string(w) + "x" + std::to_string(h)); };
        c.onLeftMouse = [this](int a, int x, int y) { add("left " + std::to_string(a) + " " + xy(x, y)); };
        c.onRightMouse = [this](int a, int x, int y) { add("right " + std::to_string(a) + " " + xy(x, y)); };
        c.onChar = [this](std::uint32_t c32) { add("char " + std::to_string(c32)); };
        c.onKey = [this](std::uint32_t k, bool down, bool ctrl, bool shift) {
            add("key " + std::to_string(k) + (down ? " down" : " up") + (ctrl ? " ctrl" : "") + (shift ? " shift" : ""));
        };
        if (close) c.onClose = [this] { add("close"); };
        c.onPaint = [this] { add("paint"); };
        c.onWheel = [this](int d, int x, int y) { add("wheel " + std::to_string(d) + " " + xy(x, y)); };
        c.onKeyRepeat = [this](bool r) { add(std::string("repeat ") + (r ? "1" : "0")); };
        c.onHidden = [this](bool h) { add(std::string("hidden ") + (h ? "1" : "0")); };
        c.onFocus = [this](bool f) { add(std::string("focus ") + (f ? "1" : "0")); };
        c.onToggleFullscreen = [this] { add("toggle"); };
        c.onMiddleClick = [this](int x, int y) { add("middle " + xy(x, y)); };
        return c;
    }

    static std::string xy(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
    void add(std::string line) { calls.push_back(std::move(line)); }

    // Pushes SDL events for the main window and pumps them through.
    void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    std::vector<std::string> pumped() {
        EXPECT_TRUE(pc::pumpMessages());
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }

    Uint32 windowId() const { return SDL_GetWindowID(pc::mainWindow()); }

    SDL_Event key(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = 0, Uint8 repeat = 0) const {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = windowId();
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat;
        e.key.keysym.scancode = scancode;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        return e;
    }
    SDL_Event windowEvent(SDL_WindowEventID id, int data1 = 0, int data2 = 0) const {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = windowId();
        e.window.event = static_cast<Uint8>(id);
        e.window.data1 = data1;
        e.window.data2 = data2;
        return e;
    }
    SDL_Event button(Uint32 type, Uint8 which, int x, int y) const {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = windowId();
        e.button.button = which;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    SDL_Event motion(Uint32 buttons, int x, int y) const {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = windowId();
        e.motion.state = buttons;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }

    std::vector<std::string> calls;
};

}  // namespace pc::testing
