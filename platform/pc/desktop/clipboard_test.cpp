#include "platform/pc/desktop/clipboard.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class Clipboard : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display (xvfb-run)";
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override { SDL_Quit(); }
};

TEST_F(Clipboard, TextRoundTripsThroughTheDesktopClipboard) {
    for (const std::string text : {"kopyala: ğüşıöç İ 😀", "tab\there\nline", "x"}) {
        EXPECT_TRUE(pc::setClipboardText(text));
        EXPECT_EQ(pc::clipboardText(), text);
    }
}

TEST_F(Clipboard, EmptyTextIsCopiedAndPastesNothing) {
    ASSERT_TRUE(pc::setClipboardText("before"));
    EXPECT_TRUE(pc::setClipboardText(""));
    EXPECT_EQ(pc::clipboardText(), "");
}

TEST_F(Clipboard, InvalidUtf8IsCopiedWithReplacementCharacters) {
    EXPECT_TRUE(pc::setClipboardText("a\xFF" "b"));
    EXPECT_EQ(pc::clipboardText(), "a\xEF\xBF\xBD" "b");
}

}  // namespace
