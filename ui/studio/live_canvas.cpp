#include "ui/studio/live_canvas.h"

#include <array>
#include <limits>
#include <utility>

#include "core/json/writer.h"
#include "ui/studio/studio_screen.h"
#include "ui/studio/studio_view.h"
#include "ui/studio/studio_widget.h"
#include "ui/toolkit/canvas.h"
#include "ui/toolkit/hit_tracker.h"

namespace qv::ui {
namespace {

constexpr std::string_view kCustomPrefix = "custom.";
constexpr std::int32_t kEveryOrder = std::numeric_limits<std::int32_t>::max();

// The style keys whose authored form is compared with the classic one.
constexpr std::array<std::string_view, 21> kLegacyStyleKeys = {
    "sprite",     "states",        "shape",     "stateShapes", "contours",   "font",         "fontSize",
    "fontWeight", "color",         "textAlign", "textVertical", "overflow",  "shadow",       "textRect",
    "stateColors", "stateTextKeys", "lineSpacing", "wrapFontSize", "textKey", "textOutline", "nativeTextAlignment"};

// Fonts of the classic client: a widget in one of them was restyled by hand.
constexpr std::array<std::string_view, 3> kClassicOnlyFonts = {"Arial (OpenQV)", "Tahoma", "Verdana"};

std::string compact(const core::json::Value* value) { return value != nullptr ? core::json::write(*value) : "null"; }

bool emptyRect(const RectF& r) { return !(r.left < r.right) || !(r.top < r.bottom); }

// Restores the canvas however the drawing inside ends.
class SaveScope {
public:
    explicit SaveScope(Canvas& canvas) : canvas_(canvas), count_(canvas.save()) {}
    ~SaveScope() { canvas_.restoreToCount(count_); }
    SaveScope(const SaveScope&) = delete;
    SaveScope& operator=(const SaveScope&) = delete;

private:
    Canvas& canvas_;
    std::int32_t count_;
};

}  // namespace

LiveCanvas::LiveCanvas(Studio& studio, std::string screenName) : studio_(studio), screenName_(std::move(screenName)) {
    authoredCache_.reserve(8);
    legacyRectCache_.reserve(8);
}

Studio::Screen& LiveCanvas::screen() const { return *studio_.screen(screenName_, true); }

const core::json::Value& LiveCanvas::contract() const {
    const core::json::Value* screens = studio_.index.find("screens");
    const core::json::Value* entry = screens != nullptr && screens->type == core::json::Type::Object ? screens->find(screenName_) : nullptr;
    if (entry == nullptr || entry->type != core::json::Type::Object) throw StudioError("UI Studio: contract " + screenName_);
    return *entry;
}

bool LiveCanvas::isVisible(const std::string& id) const {
    const Studio::Screen& s = screen();
    const Studio::Widget* w = s.find(id);
    return w == nullptr || Studio::widgetVisible(s, *w);
}

RectF LiveCanvas::rectFor(const std::string& id, const RectF& classicRect) {
    const Studio::Screen& s = screen();
    const Studio::Widget* w = s.find(id);
    if (w == nullptr) return classicRect;

    std::vector<float> legacy;
    if (const auto cached = legacyRectCache_.find(id); cached != legacyRectCache_.end()) {
        legacy = cached->second;
    } else if (const core::json::Value* rects = contract().find("legacyRects");
               rects != nullptr && rects->type == core::json::Type::Object && rects->find(id) != nullptr) {
        legacy = Studio::readFloats(*rects, id,
                                    {classicRect.left, classicRect.top, classicRect.width(), classicRect.height()});
        legacyRectCache_.emplace(id, legacy);
    }
    const RectF authored = s.rectOf(*w, s.designWidth, s.designHeight);
    if (contract().optString("coordinateSpace", "") == "canvas" || legacy.size() < 4) return authored;
    if (authored.left == legacy[0] && authored.top == legacy[1] && authored.width() == legacy[2] &&
        authored.height() == legacy[3])
        return classicRect;
    const float sx = legacy[2] != 0 ? classicRect.width() / legacy[2] : 1.0f;
    const float sy = legacy[3] != 0 ? classicRect.height() / legacy[3] : 1.0f;
    const float left = (authored.left - legacy[0]) * sx + classicRect.left;
    const float top = (authored.top - legacy[1]) * sy + classicRect.top;
    return {left, top, authored.width() * sx + left, authored.height() * sy + top};
}

RectF LiveCanvas::widgetRectAt(const std::string& id, const RectF& classicRect) {
    if (!isVisible(id)) return {};
    const RectF r = rectFor(id, classicRect);
    const Studio::Screen& s = screen();
    if (const Studio::Widget* w = s.find(id)) return s.clipToWidget(*w, r);
    return r;
}

std::string LiveCanvas::text(const std::string& id, const std::string& fallback) const {
    const Studio::Screen& s = screen();
    const Studio::Widget* w = s.find(id);
    if (w == nullptr || !w->binding.empty() || w->textKey.empty()) return fallback;
    return s.text(*w, std::string());
}

bool LiveCanvas::isAuthored(const std::string& id) {
    const Studio::Screen& s = screen();
    if (&s != seenScreen_ || static_cast<std::int64_t>(s.changeCounter) != seenGeneration_) {
        authoredCache_.clear();
        legacyRectCache_.clear();
        seenScreen_ = &s;
        seenGeneration_ = static_cast<std::int64_t>(s.changeCounter);
    }
    if (const auto cached = authoredCache_.find(id); cached != authoredCache_.end()) return cached->second;
    const bool authored = differsFromLegacy(id);
    authoredCache_.emplace(id, authored);
    return authored;
}

bool LiveCanvas::differsFromLegacy(const std::string& id) const {
    const Studio::Screen& s = screen();
    const Studio::Widget* w = s.find(id);
    if (w == nullptr) return false;
    const core::json::Value& c = contract();
    const core::json::Value* defaults = c.find("legacyDefaults");
    const core::json::Value* legacy = defaults != nullptr && defaults->type == core::json::Type::Object ? defaults->find(id) : nullptr;
    if (legacy == nullptr || legacy->type != core::json::Type::Object) return true;
    for (std::string_view font : kClassicOnlyFonts) {
        if (w->json.optString("font", "") == font) return true;
    }
    for (std::string_view key : kLegacyStyleKeys) {
        if (compact(legacy->find(key)) != compact(w->json.find(key))) return true;
    }
    const core::json::Value* texts = c.find("legacyTexts");
    if (w->textKey.empty() || texts == nullptr || texts->type != core::json::Type::Object) return false;
    return s.text(*w, std::string()) != texts->optString(w->textKey, "");
}

void LiveCanvas::drawCustomUpTo(Canvas& canvas, std::int32_t order) {
    const Studio::Screen& s = screen();
    for (const auto& [uid, widget] : s.authored) {
        if (!uid.starts_with(kCustomPrefix) || widget->z > order || drawnCustom_.contains(uid)) continue;
        drawnCustom_.insert(uid);
        StudioView::drawStateSprite(studio_, canvas, s, *widget, s.rectOf(*widget, s.designWidth, s.designHeight),
                                    std::nullopt, std::nullopt, widget->colour, nullptr, true, nullptr, false);
    }
}

void LiveCanvas::bindWidget(Canvas& canvas, const std::string& id) {
    const Studio::Screen& s = screen();
    s.activate();
    if (!drawCustom) return;
    if (const Studio::Widget* w = s.find(id)) drawCustomUpTo(canvas, w->z);
}

void LiveCanvas::drawAuthored(Canvas& canvas, const std::string& id, const RectF& classicRect,
                              const std::optional<std::string>& caption, const std::string& state,
                              const Content& fallback) {
    bindWidget(canvas, id);
    if (!isVisible(id)) return;
    const RectF target = rectFor(id, classicRect);
    const Studio::Screen& s = screen();
    const Studio::Widget* w = s.find(id);
    std::string shownState = state;
    bool interactive = false;
    if (w != nullptr && w->isInteractive() && canvas.tracker != nullptr) {
        const RectF hit = s.clipToWidget(*w, target);
        if (canvas.tracker->intersectClip(reinterpret_cast<std::uintptr_t>(w), hit)) {
            interactive = true;
            if (shownState.empty() || shownState == "normal") shownState = "hover";
        }
    }
    if (w != nullptr && (interactive || isAuthored(id))) {
        const std::optional<std::string> shown =
            caption ? std::optional<std::string>(text(id, *caption)) : std::nullopt;
        StudioView::drawWidgetAt(studio_, canvas, s, *w, target, shown, shownState, w->colour, nullptr, false,
                                 nullptr);
        return;
    }
    if (emptyRect(classicRect)) return;
    const SaveScope scope(canvas);
    canvas.translate(target.left, target.top);
    canvas.scale(target.width() / classicRect.width(), target.height() / classicRect.height());
    canvas.translate(-classicRect.left, -classicRect.top);
    if (!fallback) throw std::bad_function_call();
    fallback(canvas);
}

void LiveCanvas::clearBindings(Canvas& canvas) {
    drawCustomUpTo(canvas, kEveryOrder);
    drawnCustom_.clear();
}

}  // namespace qv::ui
