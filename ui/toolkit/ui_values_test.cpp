#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ui/toolkit/font_name.h"
#include "ui/toolkit/life_token.h"
#include "ui/toolkit/text_input_request.h"
#include "ui/toolkit/ui_env.h"
#include "ui/toolkit/viewport.h"

namespace qv::ui {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(Viewport, ScaleOrFallsBackToAUsableValue) {
    struct Case {
        float scale, fallback, expected;
    };
    for (const Case& c :
         {Case{1.5f, 2.0f, 1.5f}, Case{0.0f, 2.0f, 2.0f}, Case{kNaN, 0.75f, 0.75f}, Case{kNaN, kNaN, 1.0f},
          Case{-1.0f, -3.0f, 1.0f}, Case{std::numeric_limits<float>::infinity(), 0.5f, 0.5f}}) {
        Viewport v;
        v.scale = c.scale;
        EXPECT_EQ(v.scaleOr(c.fallback), c.expected) << c.scale << " / " << c.fallback;
    }
}

TEST(ViewportLayout, FitsTheDesignSpaceIntoTheUsableArea) {
    struct Case {
        Viewport v;
        int left, top, width, height;
        float scale;
    };
    const Case cases[] = {
        {{1024, 576}, 0, 0, 1024, 576, 1.0f},
        {{2048, 1000}, 0, 0, 2048, 1000, 1000.0f / 576.0f},
        {{1100, 700, 40, 20, 36, 104}, 40, 20, 1024, 576, 1.0f},
        // Insets larger than the window leave one pixel at the clamped origin.
        {{300, 200, 500, 900, 500, 900}, 299, 199, 1, 1, 1.0f / 1024.0f},
        {{300, 200, -20, -5, 0, 0}, 0, 0, 300, 200, 300.0f / 1024.0f},
    };
    for (const Case& c : cases) {
        const ViewportLayout l(c.v);
        EXPECT_EQ(l.left, c.left);
        EXPECT_EQ(l.top, c.top);
        EXPECT_EQ(l.width, c.width);
        EXPECT_EQ(l.height, c.height);
        EXPECT_FLOAT_EQ(l.scale, c.scale);
    }
}

TEST(LifeToken, AGuardedCallbackDoesNothingOnceItsOwnerIsGone) {
    int runs = 0;
    std::function<void()> callback;
    {
        LifeToken token;
        callback = token.guard([&runs] { ++runs; });
        callback();
    }
    callback();
    EXPECT_EQ(runs, 1);
}

TEST(UiEnv, DefaultsDoNothingAndNameAnotherPlatform) {
    UiEnv env;
    EXPECT_EQ(env.platformName, "android");
    EXPECT_FALSE(env.isPc());
    EXPECT_EQ(env.touchSlop, 8);
    EXPECT_EQ(env.doubleTapMs, 300);
    EXPECT_EQ(env.scale, 1.0f);
    env.threads.post([] { FAIL() << "a default post runs nothing"; });
    env.threads.background([] { FAIL() << "a default background runs nothing"; });
    EXPECT_EQ(env.threads.postDelayed([] {}, 10), 0);
    env.threads.cancel(3);
    env.toast("x");
    EXPECT_EQ(env.clockMs(), 0);
    EXPECT_EQ(env.programFolder(), "");
    env.platformName = "pc";
    EXPECT_TRUE(env.isPc());
    env.platformName = "pc ";
    EXPECT_FALSE(env.isPc());

    TextInputRequest request;
    std::string text = "t";
    request.onText(text);
    request.onCancel();
    request.onDone(text);
    EXPECT_EQ(request.layout[4].textSize, 16.0f);
    EXPECT_EQ(request.layout[0].color, -1);
}

TEST(ResolveFont, GameFontsBecomeAssetNamesAndOthersPassThrough) {
    struct Case {
        const char* family;
        const char* weight;
        const char* name;
        bool bold;
    };
    const Case cases[] = {
        {"Tahoma", "bold", "@live/ui/fonts/tahomabd.bin", false},
        {"Tahoma", "Bold", "@live/ui/fonts/tahoma.bin", false},
        {"tahoma", "bold", "tahoma", true},
        {"DI Divud", "bold", "@live/ui/fonts/mgbasic.bin", false},
        {"DI Divud", "", "@live/ui/fonts/mgbasic.bin", false},
        {"Arial (OpenQV)", "bold", "@live/ui/fonts/arialbd.bin", false},
        {"Verdana", "normal", "@live/ui/fonts/verdana.bin", false},
        {"serif", "normal", "serif", false},
    };
    for (const Case& c : cases) {
        const ResolvedFont f = resolveFont(c.family, c.weight);
        EXPECT_EQ(f.family, c.name) << c.family << " " << c.weight;
        EXPECT_EQ(f.bold, c.bold) << c.family << " " << c.weight;
    }
}

}  // namespace
}  // namespace qv::ui
