#include "platform/pc/window/main_window.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc/window/message_pump.h"
#include "platform/pc/window/window_messages.h"
#include "platform/pc/window/window_test_support.h"

namespace {

using Calls = std::vector<std::string>;
using pc::testing::RecordingWindow;

class MainWindow : public RecordingWindow {};

TEST_F(MainWindow, HeldKeyReportsRepeatBeforeEachRepeatedKeyAndModifiersAtThatMoment) {
    push(key(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a));
    push(key(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a, 0, 1));
    push(key(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a, 0, 1));
    push(key(SDL_KEYUP, SDL_SCANCODE_A, SDLK_a));
    EXPECT_EQ(pumped(), (Calls{"repeat 0", "key 65 down", "repeat 1", "key 65 down", "repeat 1", "key 65 down",
                               "repeat 0", "key 65 up"}));

    SDL_SetModState(static_cast<SDL_Keymod>(KMOD_LCTRL | KMOD_RSHIFT));
    push(key(SDL_KEYDOWN, SDL_SCANCODE_F5, SDLK_F5, KMOD_LCTRL | KMOD_RSHIFT));
    EXPECT_EQ(pumped(), (Calls{"repeat 0", "key 116 down ctrl shift"}));
    SDL_SetModState(KMOD_NONE);
}

TEST_F(MainWindow, KeysReachTheShellAsWindowsVirtualKeys) {
    struct Case {
        SDL_Scancode scancode;
        SDL_Keycode sym;
        std::uint32_t virtualKey;
    };
    const Case cases[] = {
        {SDL_SCANCODE_Q, SDLK_a, 'A'},           // the layout's letter (AZERTY)
        {SDL_SCANCODE_A, 0x444, 'A'},            // a Cyrillic layout: by position
        {SDL_SCANCODE_7, SDLK_7, '7'},           {SDL_SCANCODE_KP_7, SDLK_KP_7, 0x67},
        {SDL_SCANCODE_LEFT, SDLK_LEFT, 0x25},    {SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, 0x10},
        {SDL_SCANCODE_RCTRL, SDLK_RCTRL, 0x11},  {SDL_SCANCODE_F12, SDLK_F12, 0x7B},
        {SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, 0xC0}, {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0x0D},
    };
    for (const Case& c : cases) {
        push(key(SDL_KEYUP, c.scancode, c.sym));
        EXPECT_EQ(pumped(), (Calls{"repeat 0", "key " + std::to_string(c.virtualKey) + " up"})) << c.scancode;
    }
    push(key(SDL_KEYDOWN, SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN));
    EXPECT_EQ(pumped(), Calls{});
}

TEST_F(MainWindow, ControlKeysAlsoTypeTheirCharacters) {
    for (const auto& [scancode, sym, code] : {std::tuple{SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 8},
                                              std::tuple{SDL_SCANCODE_TAB, SDLK_TAB, 9},
                                              std::tuple{SDL_SCANCODE_RETURN, SDLK_RETURN, 13},
                                              std::tuple{SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 27}}) {
        push(key(SDL_KEYDOWN, scancode, sym));
        const std::string n = std::to_string(code);
        EXPECT_EQ(pumped(), (Calls{"repeat 0", "key " + n + " down", "char " + n}));
    }
}

TEST_F(MainWindow, TextInputBecomesUtf16UnitsJoinedByTheSurrogateRule) {
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = windowId();
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "aş\xF0\x9F\x98\x80");
    push(text);
    EXPECT_EQ(pumped(), (Calls{"char 97", "char 351", "char 128512"}));
}

TEST_F(MainWindow, SurrogateRuleForUnitsAsTheyArrive) {
    struct Case {
        std::vector<std::uint16_t> units;
        Calls expected;
    };
    const Case cases[] = {
        {{0xD83D, 0xDE00}, {"char 128512"}},
        {{0xD83D}, {}},                                   // waits for its partner
        {{0xD83D, 'x'}, {"char 120"}},                    // a high surrogate followed by anything else is dropped
        {{0xDE00}, {"char 56832"}},                       // a lone low surrogate is delivered as it is
        {{0xD800, 0xD83D, 0xDE00}, {"char 128512"}},      // the latest high surrogate counts
    };
    for (const Case& c : cases) {
        pc::mainWindowState().pendingHighSurrogate = 0;
        for (const std::uint16_t unit : c.units) pc::windowProc(pc::mainWindow(), pc::WM_CHAR, unit, 1);
        EXPECT_EQ(calls, c.expected);
        calls.clear();
    }
}

TEST_F(MainWindow, AltEnterTogglesOnceAndTypesNothing) {
    push(key(SDL_KEYDOWN, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT));
    push(key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT));
    push(key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, 1));
    push(key(SDL_KEYUP, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT));
    push(key(SDL_KEYUP, SDL_SCANCODE_LALT, SDLK_LALT));
    EXPECT_EQ(pumped(), (Calls{"repeat 0", "key 18 down", "toggle", "repeat 0", "key 18 up"}));
}

TEST_F(MainWindow, F10AndAltReachTheShellWithoutModifiers) {
    push(key(SDL_KEYDOWN, SDL_SCANCODE_F10, SDLK_F10, KMOD_LCTRL));
    push(key(SDL_KEYDOWN, SDL_SCANCODE_F10, SDLK_F10, KMOD_LCTRL, 1));
    push(key(SDL_KEYUP, SDL_SCANCODE_F10, SDLK_F10));
    push(key(SDL_KEYDOWN, SDL_SCANCODE_X, SDLK_x, KMOD_LALT));  // another system key: nothing
    EXPECT_EQ(pumped(), (Calls{"repeat 0", "key 121 down", "repeat 1", "key 121 down", "repeat 0", "key 121 up"}));
}

TEST_F(MainWindow, MouseButtonsFollowThePressAndReleaseRules) {
    push(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 5, 6));   // no press seen: nothing
    push(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 7, 8));    // always reported
    push(motion(0, 1, 1));                                     // no button held: nothing
    push(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20));
    push(motion(SDL_BUTTON_LMASK, 11, 21));
    push(motion(SDL_BUTTON_LMASK | SDL_BUTTON_RMASK, 12, 22));  // the right button was never pressed here
    push(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 13, 23));
    push(motion(SDL_BUTTON_LMASK | SDL_BUTTON_RMASK, 14, 24));
    push(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 15, 25));
    push(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 16, 26));
    push(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 17, 27));
    EXPECT_EQ(pumped(), (Calls{"left 1 7,8", "left 0 10,20", "left 2 11,21", "left 2 12,22", "right 0 13,23",
                               "left 2 14,24", "right 2 14,24", "left 1 15,25", "right 1 16,26", "middle 17,27"}));
    EXPECT_FALSE(pc::mainWindowState().leftHeld);
    EXPECT_FALSE(pc::mainWindowState().rightHeld);
}

TEST_F(MainWindow, FocusLossWithAButtonHeldIsACaptureLoss) {
    push(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 2));
    push(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 2));
    push(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    push(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    push(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));  // nothing held any more: no capture loss
    EXPECT_EQ(pumped(), (Calls{"left 0 1,2", "right 0 1,2", "left 3 0,0", "right 3 0,0", "focus 0", "focus 0",
                               "focus 1", "focus 1", "focus 0", "focus 0"}));
}

TEST_F(MainWindow, WheelIsSignedNotchesOf120AtTheClientPoint) {
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = windowId();
    wheel.wheel.preciseY = 2.0f;
    wheel.wheel.mouseX = 30;
    wheel.wheel.mouseY = 40;
    push(wheel);
    wheel.wheel.preciseY = 1.0f;
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    push(wheel);
    EXPECT_EQ(pumped(), (Calls{"wheel 240 30,40", "wheel -120 30,40"}));
}

TEST_F(MainWindow, MinimiseAndRestoreReportHiddenOnceAndResizeOnlyWhenVisible) {
    push(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    push(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    push(windowEvent(SDL_WINDOWEVENT_RESTORED));
    push(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600));
    EXPECT_EQ(pumped(), (Calls{"hidden 1", "hidden 0", "resize 640x480", "resize 800x600"}));
    pc::windowProc(pc::mainWindow(), pc::WM_SIZE, pc::SIZE_MINIMIZED, 0);
    pc::windowProc(pc::mainWindow(), pc::WM_SIZE, pc::SIZE_RESTORED, pc::pointParam(1024, 768));
    EXPECT_EQ(calls, (Calls{"hidden 1", "hidden 0", "resize 1024x768"}));
}

TEST_F(MainWindow, SizeChangeDuringASwapIsReportedByTheNextPump) {
    pc::mainWindowState().insideSwap = true;
    pc::windowProc(pc::mainWindow(), pc::WM_SIZE, pc::SIZE_RESTORED, pc::pointParam(320, 200));
    pc::mainWindowState().insideSwap = false;
    EXPECT_EQ(calls, Calls{});
    EXPECT_EQ(pumped(), Calls{"resize 640x480"});  // the client size, read when reported
    EXPECT_EQ(pumped(), Calls{});
}

TEST_F(MainWindow, PaintReachesTheShellOnlyOnceShown) {
    push(windowEvent(SDL_WINDOWEVENT_EXPOSED));
    EXPECT_EQ(pumped(), Calls{});
    pc::showMainWindow();
    pc::pumpMessages();
    calls.clear();
    push(windowEvent(SDL_WINDOWEVENT_EXPOSED));
    EXPECT_EQ(pumped(), Calls{"paint"});
}

TEST_F(MainWindow, CloseWithOnCloseKeepsTheWindowAndASignalCountsAsOneClose) {
    push(windowEvent(SDL_WINDOWEVENT_CLOSE));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    EXPECT_EQ(pumped(), (Calls{"close", "close"}));
    EXPECT_NE(pc::mainWindow(), nullptr);
}

class MainWindowWithoutOnClose : public RecordingWindow {
    bool withClose() const override { return false; }
};

TEST_F(MainWindowWithoutOnClose, CloseDestroysTheWindowAndEndsThePump) {
    push(windowEvent(SDL_WINDOWEVENT_CLOSE));
    EXPECT_FALSE(pc::pumpMessages());
    EXPECT_EQ(pc::mainWindow(), nullptr);
    EXPECT_FALSE(pc::postToMainWindow(pc::kWake, 0, 0));
}

TEST(MainWindowCreation, AVideoDriverThatDoesNotExistFailsWithTheClassError) {
    ::setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    std::string error;
    EXPECT_FALSE(pc::createMainWindow(u"x", 100, 100, {}, error));
    EXPECT_EQ(error, "RegisterClassEx");
    EXPECT_EQ(pc::mainWindow(), nullptr);
    SDL_Quit();
}

// Real X11 events under Xvfb: the window manager-free server reports the size
// change of a resize request.
class MainWindowOnX11 : public RecordingWindow {
    const char* videoDriver() const override { return "x11"; }
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display (xvfb-run)";
        RecordingWindow::SetUp();
    }
};

TEST_F(MainWindowOnX11, ResizingTheClientAreaReportsTheNewSize) {
    pc::showMainWindow();
    pc::resizeClientArea(700, 500);
    bool seen = false;
    for (int turn = 0; turn < 500 && !seen; ++turn) {
        pc::waitMessages(20);
        ASSERT_TRUE(pc::pumpMessages());
        for (const std::string& line : calls) seen = seen || line == "resize 700x500";
    }
    EXPECT_TRUE(seen);
    std::int32_t width = 0;
    std::int32_t height = 0;
    pc::clientSize(width, height);
    EXPECT_EQ(width, 700);
    EXPECT_EQ(height, 500);
}

}  // namespace
