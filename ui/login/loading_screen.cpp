#include "ui/login/loading_screen.h"

#include <algorithm>

#include "ui/toolkit/canvas.h"
#include "ui/toolkit/paint.h"

namespace qv::ui {
namespace {

constexpr std::uint32_t kBackground = 0xFF000000;
constexpr std::uint32_t kBarColour = 0xFFC0A060;
constexpr std::uint32_t kTextColour = 0xFFEEE7D7;

}  // namespace

LoadingScreen::LoadingScreen() { name = "LoadingScreen"; }

void LoadingScreen::showProgress(std::int32_t floorPercent, const std::string& text) {
    {
        std::lock_guard lock(state->mutex);
        state->progressTarget = std::max(state->progressTarget, floorPercent);
        state->text = text;
        shownTarget = state->progressTarget;
    }
    dirty = true;
}

void LoadingScreen::place(std::int32_t viewportWidth, std::int32_t viewportHeight,
                          std::function<void()> returnToLogin) {
    x = 0;
    y = 0;
    width = viewportWidth;
    height = viewportHeight;
    visible = true;
    tapAction = std::move(returnToLogin);
    dirty = true;
}

void LoadingScreen::onDraw(Canvas& canvas) {
    std::int32_t target = 0;
    std::string text;
    {
        std::lock_guard lock(state->mutex);
        target = std::clamp(state->progressTarget, 0, 100);
        text = state->text;
    }
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    Paint paint;
    paint.color = kBackground;
    canvas.drawRect({0, 0, w, h}, paint);
    paint.color = kBarColour;
    canvas.drawRect({w * 0.2f, h * 0.85f, w * 0.2f + w * 0.6f * static_cast<float>(target) / 100.0f, h * 0.86f}, paint);
    Paint label(draw_list::kAntiAlias);
    label.color = kTextColour;
    label.textSize = 16;
    canvas.drawText(text, w * 0.2f, h * 0.83f, label);
}

}  // namespace qv::ui
