#include "ui/login/takeover_notice.h"

#include <array>
#include <cmath>
#include <utility>

#include "ui/studio/live_canvas.h"
#include "ui/toolkit/canvas.h"
#include "ui/toolkit/notice_art.h"
#include "ui/toolkit/paint.h"
#include "ui/toolkit/platform.h"
#include "ui/toolkit/touch_event.h"
#include "ui/toolkit/ui_image_cache.h"

namespace qv::ui {
namespace {

constexpr float kTextCentreX = 163.5f;
constexpr float kTextMaxWidth = 300.0f;
constexpr std::uint32_t kTitleColour = 0xFFFFD784;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kNoteColour = 0xFFC6C6C6;

struct Button {
    const char* element;
    const char* labelElement;
    const char* label;
    RectF rect;
    float labelCentreX;
};
constexpr std::array<Button, 2> kButtons = {{
    {"confirm", "confirm-label", "Confirm", {35, 103, 160, 138}, 97},
    {"cancel", "cancel-label", "Cancel", {169, 103, 292, 138}, 230},
}};
constexpr float kLabelBaseline = 126;
constexpr float kLabelSize = 13;

// Draws one line centred on x with the paint; the paint keeps its size and colour.
void centredLine(Canvas& canvas, Platform& platform, const Paint& paint, const std::string& line, float centreX,
                 float baseline) {
    const float width = platform.measureText(line, paint);
    canvas.drawText(line, centreX - width / 2, baseline, paint);
}

}  // namespace

LoginTakeoverNotice::LoginTakeoverNotice(Studio& studio, UiImageCache& images, const core::json::Value& noticeArt,
                                         Platform& platform, std::string account,
                                         std::function<void(bool)> onResult)
    : canvas_(std::make_shared<LiveCanvas>(studio, "current-notice-takeover")),
      images_(images),
      noticeArt_(noticeArt),
      platform_(platform),
      account_(std::move(account)),
      onResult_(std::move(onResult)),
      message_((account_.empty() ? std::string("Hesap") : account_) +
               " is open on another device. Confirm to disconnect it. Cancel to keep it.") {
    name = "LoginTakeoverNotice";
}

LoginTakeoverNotice::~LoginTakeoverNotice() = default;

void LoginTakeoverNotice::text(Canvas& canvas, Paint& paint, const std::string& line, float baseline, float size,
                               std::uint32_t colour) {
    paint.textSize = size;
    paint.color = colour;
    const float width = platform_.measureText(line, paint);
    if (width > kTextMaxWidth) paint.textSize = size * kTextMaxWidth / width;
    const std::string element = "text-" + std::to_string(static_cast<long>(std::lround(baseline)));
    canvas_->drawAuthored(canvas, element, {13.5f, baseline - size, 313.5f, baseline + 5}, line, "",
                          [&](Canvas& c) { centredLine(c, platform_, paint, line, kTextCentreX, baseline); });
}

void LoginTakeoverNotice::onDraw(Canvas& canvas) {
    const std::int32_t saved = canvas.save();
    canvas.scale(static_cast<float>(width) / kDesignWidth, static_cast<float>(height) / kDesignHeight);
    canvas_->drawAuthored(canvas, "frame", {0, 0, kDesignWidth, kDesignHeight}, std::nullopt, "",
                          [this](Canvas& c) { drawNoticeArt(noticeArt_, c, images_); });
    Paint paint(draw_list::kAntiAlias);
    text(canvas, paint, account_.empty() ? "Your account is open on another device" : account_ + " oyunda", 35, 16,
         kTitleColour);
    text(canvas, paint, "Disconnect the other device?", 60, 12, kWhite);
    text(canvas, paint, "Its automatic connection is stopped too.", 81, 10, kNoteColour);
    for (std::size_t i = 0; i < kButtons.size(); ++i) {
        const Button& b = kButtons[i];
        const std::string picture = pressed_ == static_cast<std::int32_t>(i) ? "pressed.png" : "button.png";
        canvas_->drawAuthored(canvas, b.element, b.rect, std::nullopt, "",
                              [&](Canvas& c) { images_.drawSprite(c, picture, b.rect); });
    }
    Paint label(draw_list::kAntiAlias);
    label.textSize = kLabelSize;
    label.color = kWhite;
    for (const Button& b : kButtons) {
        canvas_->drawAuthored(canvas, b.labelElement, b.rect, std::string(b.label), "", [&](Canvas& c) {
            centredLine(c, platform_, label, b.label, b.labelCentreX, kLabelBaseline);
        });
    }
    canvas_->clearBindings(canvas);
    canvas.restoreToCount(saved);
}

std::int32_t LoginTakeoverNotice::hitButton(const TouchEvent& event) {
    if (width <= 0 || height <= 0) return -1;
    const float px = event.pointers.empty() ? 0.0f : event.pointers[0].x;
    const float py = event.pointers.empty() ? 0.0f : event.pointers[0].y;
    const float x = px * kDesignWidth / static_cast<float>(width);
    const float y = py * kDesignHeight / static_cast<float>(height);
    for (std::size_t i = 0; i < kButtons.size(); ++i) {
        const RectF r = canvas_->widgetRectAt(kButtons[i].element, kButtons[i].rect);
        if (r.left < r.right && r.top < r.bottom && r.left <= x && x < r.right && r.top <= y && y < r.bottom)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

bool LoginTakeoverNotice::onTouchEvent(const TouchEvent& event) {
    switch (event.action) {
        case TouchEvent::kDown:
            pressed_ = hitButton(event);
            dirty = true;
            break;
        case TouchEvent::kUp: {
            const std::int32_t hit = hitButton(event);
            const std::int32_t wasPressed = std::exchange(pressed_, -1);
            dirty = true;
            if (hit >= 0 && hit == wasPressed) finish(hit == 0);
            break;
        }
        case TouchEvent::kCancel:
            pressed_ = -1;
            dirty = true;
            break;
        default: break;
    }
    return true;
}

void LoginTakeoverNotice::finish(bool confirmed) {
    if (finished_) return;
    finished_ = true;
    const std::function<void(bool)> result = onResult_;
    hide();
    if (onClose) onClose();
    if (result) result(confirmed);
}

bool LoginTakeoverNotice::onKey(int, bool, bool, bool) { return false; }

bool LoginTakeoverNotice::passesThrough(float, float) { return false; }

bool LoginTakeoverNotice::onWheel(float, float, int) { return false; }

}  // namespace qv::ui
