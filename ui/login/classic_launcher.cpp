#include "ui/login/classic_launcher.h"

#include <algorithm>

#include "core/patch/apply_label.h"
#include "ui/studio/live_canvas.h"
#include "ui/studio/studio.h"
#include "ui/studio/studio_screen.h"
#include "ui/studio/studio_view.h"
#include "ui/studio/studio_widget.h"
#include "ui/toolkit/canvas.h"

namespace qv::ui {
namespace {

// The widgets of the launcher screen that carry the launcher's parts.
constexpr const char* kStatusLine = "status";
constexpr const char* kTitle = "title";
constexpr const char* kBarText = "progress-text";
constexpr const char* kBar = "progress";
constexpr const char* kFill = "progress-fill";
constexpr const char* kStart = "start";
constexpr const char* kHomePage = "emblem";
constexpr const char* kOptions = "options";
constexpr const char* kClose = "close";
constexpr std::int32_t kFullProgress = 1000;

}  // namespace

ClassicLauncher::ClassicLauncher(Studio& studio, Platform& platform, const std::string& screenName)
    : LoginNativeLayer(studio, platform, screenName, 1024, 768, 2) {
    name = "ClassicLauncher";
    authored = true;
    const Studio::Screen& screen = canvas().screen();
    for (const auto& [uid, widget] : screen.authored) {
        if (widget->kind != "group") addControl(uid);
    }
    statusLine_ = control(kStatusLine);
    titleLine_ = control(kTitle);
    barLine_ = control(kBarText);
    bar_ = control(kBar);
    fill_ = control(kFill);
    start_ = control(kStart);
    if (titleLine_) {
        if (const Studio::Widget* w = screen.find(kTitle)) authoredTitle_ = screen.text(*w, std::string());
    }
    const auto bind = [this](const char* id, std::function<void()> ClassicLauncher::*callback) {
        if (auto c = control(id)) c->onClick = [this, callback] {
            if (const std::function<void()> call = this->*callback) call();
        };
    };
    bind(kStart, &ClassicLauncher::onStart);
    bind(kHomePage, &ClassicLauncher::onHomePage);
    bind(kOptions, &ClassicLauncher::onSettings);
    bind(kClose, &ClassicLauncher::onClose);
    if (bar_) {
        bar_->kind = NativeControl::kButton;
        bar_->onClick = [this] {
            if (const std::function<void()> call = onRetry) call();
        };
    }
    refresh();
}

std::shared_ptr<NativeControl> ClassicLauncher::control(const std::string& id) const {
    for (const auto& c : controls) {
        if (c->id == id) return c;
    }
    return nullptr;
}

void ClassicLauncher::setStatus(const std::string& text) {
    status_ = core::patchApplyLabel(text);
    refresh();
}

void ClassicLauncher::showConnectionFailure() {
    retryAvailable = true;
    title = "Connection failed";
    startEnabled = twinEnabled = false;
    status_ = "Click the progress bar to retry.";
    barText = "Connection failed. Click to retry.";
    refresh();
}

void ClassicLauncher::showDataFailure() {
    failed = true;
    title = "Loading failed";
    activity[0] = activity[1] = false;
    status_ = "Game data could not be prepared. Click the progress bar to retry.";
    barText = "Loading failed. Click to retry.";
    retryAvailable = true;
    refresh();
}

void ClassicLauncher::showSceneFailure(const std::string& reason) {
    failed = true;
    title = "Scene loading failed";
    activity[0] = activity[1] = false;
    setStatus(reason + " · Click the bar to retry.");
    barText = reason;
    refresh();
}

void ClassicLauncher::setActivity(bool value) {
    activity[0] = activity[1] = value;
    dirty = true;
}

void ClassicLauncher::resetUpdateState() {
    failed = false;
    retryAvailable = false;
    title.clear();
    barText.clear();
    progress = 0;
    refresh();
}

void ClassicLauncher::refresh() {
    if (statusLine_) statusLine_->text = status_;
    if (titleLine_) titleLine_->text = title.empty() ? authoredTitle_ : title;
    if (barLine_) barLine_->text = barText;
    if (start_) start_->enabled = startEnabled && twinEnabled;
    if (bar_) bar_->enabled = retryAvailable;
    dirty = true;
}

void ClassicLauncher::onDraw(Canvas& canvas) {
    // The fill is drawn here, cut to the progress, over the rest of the screen.
    const bool fillShown = fill_ && fill_->visible;
    if (fill_) fill_->visible = false;
    LoginNativeLayer::onDraw(canvas);
    if (!fill_) return;
    fill_->visible = fillShown;
    if (!fillShown || !isWidgetShown(*fill_)) return;
    const Studio::Screen& screen = this->canvas().screen();
    const Studio::Widget* w = screen.find(kFill);
    if (w == nullptr || !bar_) return;
    const RectF barRect = pixelRect(*bar_);
    const RectF fillRect = pixelRect(*fill_);
    const float inset = fillRect.left - barRect.left;
    const float fraction =
        static_cast<float>(std::clamp(std::min(progress, maxProgress), 0, kFullProgress)) / kFullProgress;
    const RectF full{fillRect.left, fillRect.top, barRect.right - inset, fillRect.bottom};
    const std::int32_t saved = canvas.save();
    canvas.clipRect({full.left, full.top, full.left + full.width() * fraction, full.bottom});
    StudioView::drawWidgetAt(studio(), canvas, screen, *w, full, std::nullopt, std::string(), w->colour, nullptr, false,
                             nullptr);
    canvas.restoreToCount(saved);
}

}  // namespace qv::ui
