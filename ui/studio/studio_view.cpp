#include "ui/studio/studio_view.h"

#include <utility>

#include "ui/studio/studio_screen.h"
#include "ui/studio/studio_widget.h"
#include "ui/studio/text_layout.h"
#include "ui/toolkit/canvas.h"
#include "ui/toolkit/hit_tracker.h"

namespace qv::ui {

using core::json::Type;
using core::json::Value;

namespace {

bool empty(const RectF& r) { return !(r.left < r.right) || !(r.top < r.bottom); }

class Restore {
public:
    Restore(Canvas& canvas, std::int32_t count) : canvas_(canvas), count_(count) {}
    ~Restore() { canvas_.restoreToCount(count_); }
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;

private:
    Canvas& canvas_;
    std::int32_t count_;
};

bool hiddenParent(const Studio::Screen& screen, const Studio::Widget& w) {
    return !w.parent.empty() && !Studio::widgetVisible(screen, screen.widget(w.parent));
}

}  // namespace

class StudioView::ContentScope {
public:
    ContentScope(const StudioView& view, Canvas& canvas) : canvas_(canvas), density_(canvas.density) {
        saved_ = canvas.save();
        const RectF b = view.bounds();
        canvas.translate(view.originX - b.left * view.scaleX, view.originY - b.top * view.scaleY);
        canvas.scale(view.scaleX, view.scaleY);
        if (canvas.density > 0 && view.scaleY > 0) canvas.density /= view.scaleY;
    }
    ~ContentScope() {
        canvas_.density = density_;
        canvas_.restoreToCount(saved_);
    }
    ContentScope(const ContentScope&) = delete;
    ContentScope& operator=(const ContentScope&) = delete;

private:
    Canvas& canvas_;
    float density_;
    std::int32_t saved_ = 1;
};

StudioView::StudioView(Studio& studio, const std::string& screenName, std::string anchorId, std::string idPrefix,
                       std::optional<RectF> fixed)
    : anchor(std::move(anchorId)), prefix(std::move(idPrefix)), fixedRect(fixed), studio_(studio) {
    screen_ = studio.screen(screenName, true);
    contentWidth = screen_->designWidth;
    contentHeight = screen_->designHeight;
    if (fixedRect || anchor.empty()) return;
    const Value& contract = studio.index.getObject("screens").getObject(screenName);
    const Value* rects = contract.optObject("legacyRects");
    const Value* r = rects != nullptr ? rects->find(anchor) : nullptr;
    if (r == nullptr || r->type != Type::Array || r->elements.size() != 4) return;
    const auto x = static_cast<float>(r->optDoubleAt(0)), y = static_cast<float>(r->optDoubleAt(1));
    fixedRect = RectF{x, y, x + static_cast<float>(r->optDoubleAt(2)), y + static_cast<float>(r->optDoubleAt(3))};
}

StudioView::StudioView(Studio& studio, std::shared_ptr<Studio::Screen> screen)
    : studio_(studio), screen_(std::move(screen)) {
    if (!screen_) throw StudioError("Missing authored preview screen");
    contentWidth = screen_->designWidth;
    contentHeight = screen_->designHeight;
}

std::unique_ptr<StudioView> makeStudioView(Studio& studio, const std::string& screenName) {
    return std::make_unique<StudioView>(studio, screenName);
}

std::string StudioView::resolveId(const std::string& id) const {
    if (id == anchor) return id;
    if (!prefix.empty() && !id.starts_with(prefix)) return prefix + id;
    return id;
}

bool StudioView::isAnchorChild(const Studio::Widget& widget) const {
    if (anchor.empty() || widget.uid == anchor) return true;
    const Studio::Widget* w = &widget;
    for (std::size_t depth = 0; depth <= screen_->authored.size(); ++depth) {
        if (w->parent.empty()) return false;
        if (w->parent == anchor) return true;
        w = screen_->find(w->parent);
        if (w == nullptr) return false;
    }
    return false;
}

float StudioView::layoutWidth() const { return anchor.empty() ? contentWidth : screen_->designWidth; }
float StudioView::layoutHeight() const { return anchor.empty() ? contentHeight : screen_->designHeight; }

bool StudioView::shown(const Studio::Widget& w) const { return Studio::widgetVisible(*screen_, w); }

RectF StudioView::bounds() const {
    if (fixedRect) return *fixedRect;
    if (!anchor.empty()) return screen_->rectOf(anchor, screen_->designWidth, screen_->designHeight);
    return {0, 0, screen_->designWidth, screen_->designHeight};
}

StudioView& StudioView::place(float x, float y, float width, float height) {
    originX = x;
    originY = y;
    const RectF b = bounds();
    scaleX = width / (b.right - b.left);
    scaleY = height / (b.bottom - b.top);
    contentWidth = b.right - b.left;
    contentHeight = b.bottom - b.top;
    return *this;
}

RectF StudioView::contentRect(const RectF& r) const {
    const RectF b = bounds();
    return {(r.left - b.left) * scaleX + originX, (r.top - b.top) * scaleY + originY,
            (r.right - b.left) * scaleX + originX, (r.bottom - b.top) * scaleY + originY};
}

RectF StudioView::widgetRectById(const std::string& id) const {
    return contentRect(screen_->rectOf(screen_->widget(resolveId(id)), layoutWidth(), layoutHeight()));
}

RectF StudioView::widgetRect(const std::string& id) const {
    const Studio::Widget& w = screen_->widget(resolveId(id));
    if (!shown(w) || !isAnchorChild(w)) return {};
    const RectF r = screen_->rectOf(w, layoutWidth(), layoutHeight());
    return contentRect(
        {r.left + w.hit[0], r.top + w.hit[1], r.left + w.hit[0] + w.hit[2], r.top + w.hit[1] + w.hit[3]});
}

RectF StudioView::pageRect(const Studio::Screen& screen) {
    if (screen.find("points-page") == nullptr) return {0, 0, screen.designWidth, screen.designHeight};
    if (screen.id.starts_with("skills-tree-")) return {100, 0, 466, 578};
    return {0, 0, 366, 578};
}

RectF StudioView::anchoredRect(const std::string& id, float width, float height) const {
    const RectF r = screen_->rectOf(screen_->widget(id), screen_->designWidth, screen_->designHeight);
    const RectF p = pageRect(*screen_);
    const float sx = width / (p.right - p.left), sy = height / (p.bottom - p.top);
    return {(r.left - p.left) * sx, (r.top - p.top) * sy, (r.right - p.left) * sx, (r.bottom - p.top) * sy};
}

std::string StudioView::text(const std::string& id, const std::vector<std::string>& args) const {
    return screen_->textWithArgs(resolveId(id), "", args);
}

void StudioView::drawStateSprite(Studio& studio, Canvas& canvas, const Studio::Screen& screen, const Studio::Widget& w,
                                 const RectF& rect, const std::optional<std::string>& text,
                                 const std::optional<std::string>& state, std::uint32_t color,
                                 const Studio::Sprite* spriteOverride, bool drawText, const Paint* spriteExtra,
                                 bool keepText) {
    screen.activate();
    if (!Studio::widgetVisible(screen, w)) return;
    const std::string effective = Studio::effectiveState(studio, canvas, screen, w, rect, state.value_or(""));
    const auto shapeEntry = Studio::stateStyle(w.stateShapes, effective);
    const Studio::Shape* shape = shapeEntry != w.stateShapes.end() ? shapeEntry->second.get() : w.shape.get();
    int mask = w.underSpriteMask;
    if (shapeEntry != w.stateShapes.end()) {
        const auto m = Studio::stateStyle(w.stateShapeMasks, effective);
        mask = m != w.stateShapeMasks.end() ? m->second : 0;
    }
    if (shape != nullptr) drawWidgetDecoration(canvas, *shape, rect, mask);
    const Studio::Sprite* sprite =
        effective == "hover" || spriteOverride == nullptr ? w.spriteFor(effective) : spriteOverride;
    RectF dest = rect;
    if (sprite != nullptr && sprite->rect) {
        const auto& sr = *sprite->rect;
        const float fx = w.rect[2] > 0 ? rect.width() / w.rect[2] : 1.0f;
        const float fy = w.rect[3] > 0 ? rect.height() / w.rect[3] : 1.0f;
        dest = {rect.left + sr[0] * fx, rect.top + sr[1] * fy, rect.left + (sr[0] + sr[2]) * fx,
                rect.top + (sr[1] + sr[3]) * fy};
    }
    Studio::drawSprite(studio, canvas, sprite, dest, spriteExtra);
    if (shape != nullptr) drawWidgetDecoration(canvas, *shape, rect, mask ^ 3);
    if (const auto contour = Studio::stateStyle(w.contours, effective); contour != w.contours.end())
        Studio::drawContour(studio, canvas, sprite, rect, contour->second, shape);
    if (!drawText || w.textKey.empty()) return;
    const auto rectEntry = Studio::stateStyle(w.stateTextRects, effective);
    const std::array<float, 4>& t = rectEntry != w.stateTextRects.end() ? rectEntry->second : w.textRect;
    const RectF textRect{rect.left + t[0], rect.top + t[1], rect.left + t[0] + t[2], rect.top + t[1] + t[3]};
    const auto colorEntry = Studio::stateStyle(w.stateColors, effective);
    const std::uint32_t c = colorEntry != w.stateColors.end() ? colorEntry->second : color;
    const bool hoverText = !keepText && effective == "hover" && w.binding.empty() && w.stateTextKeys.contains("hover");
    const std::string shownText = !text || hoverText ? screen.text(w, effective) : *text;
    layoutText(studio, canvas, w, shownText, &textRect, c, 0);
}

void StudioView::drawWidgetAt(Studio& studio, Canvas& canvas, const Studio::Screen& screen, const Studio::Widget& w,
                              const RectF& target, const std::optional<std::string>& text,
                              const std::optional<std::string>& state, std::uint32_t color,
                              const Studio::Sprite* spriteOverride, bool textUnscaled, const Paint* spriteExtra) {
    screen.activate();
    const RectF r = screen.rectOf(w, screen.designWidth, screen.designHeight);
    if (empty(r) || empty(target) || !Studio::widgetVisible(screen, w)) return;
    {
        Restore restore(canvas, canvas.save());
        canvas.translate(target.left, target.top);
        canvas.scale(target.width() / r.width(), target.height() / r.height());
        drawStateSprite(studio, canvas, screen, w, {0, 0, r.width(), r.height()}, text, state, color, spriteOverride,
                        !textUnscaled, spriteExtra, false);
    }
    if (textUnscaled && !w.textKey.empty()) {
        Studio::drawWidgetText(studio, canvas, screen, w, target, text ? *text : screen.text(w, state.value_or("")),
                               color, state.value_or(""), true);
    }
}

void StudioView::drawWidgetFramed(Studio& studio, Canvas& canvas, const Studio::Screen& screen, const Studio::Widget& w,
                                  const RectF& target, const std::optional<std::string>& state) {
    const std::string effective = Studio::effectiveState(studio, canvas, screen, w, target, state.value_or(""));
    const RectF r = screen.rectOf(w, screen.designWidth, screen.designHeight);
    if (empty(r) || empty(target) || !Studio::widgetVisible(screen, w)) return;
    Restore restore(canvas, canvas.save());
    canvas.translate(target.left, target.top);
    canvas.scale(target.width() / r.width(), target.height() / r.height());
    const RectF box{0, 0, r.width(), r.height()};
    const auto shapeEntry = Studio::stateStyle(w.stateShapes, effective);
    const Studio::Shape* shape = shapeEntry != w.stateShapes.end() ? shapeEntry->second.get() : w.shape.get();
    if (shape != nullptr) drawWidgetDecoration(canvas, *shape, box, 2);
    if (const auto contour = Studio::stateStyle(w.contours, effective); contour != w.contours.end())
        Studio::drawContour(studio, canvas, w.spriteFor(effective), box, contour->second, shape);
}

void StudioView::drawById(Canvas& canvas, const std::string& id, const std::optional<std::string>& text,
                          const std::optional<std::string>& state) {
    const Studio::Widget& w = screen_->widget(resolveId(id));
    ContentScope scope(*this, canvas);
    drawStateSprite(studio_, canvas, *screen_, w, screen_->rectOf(w, layoutWidth(), layoutHeight()), text, state,
                    w.colour, nullptr, true, nullptr, false);
}

void StudioView::drawWithText(Canvas& canvas, const std::string& id, const std::optional<std::string>& state,
                              const std::vector<std::string>& args) {
    drawById(canvas, id, text(id, args), state);
}

void StudioView::draw(Canvas& canvas, const Hook& hook) {
    if (!hook) throw std::bad_function_call();
    for (const auto& w : screen_->byZ) {
        if (!isAnchorChild(*w) || !shown(*w)) continue;
        if (!hook(canvas, *w)) drawById(canvas, w->uid, text(w->uid), std::nullopt);
    }
}

void StudioView::drawStateWidget(Canvas& canvas, const StateHook& stateHook, const TextHook& textHook,
                                 const Filter& filter) {
    ContentScope scope(*this, canvas);
    for (const auto& w : screen_->byZ) {
        if (!isAnchorChild(*w) || !shown(*w) || (filter && !filter(*w))) continue;
        const Studio::Widget& owner = screen_->captionOwner(*w);
        if (!shown(owner)) continue;
        std::string state = stateHook ? stateHook(owner) : std::string();
        if (owner.isInteractive() && canvas.tracker != nullptr) {
            const RectF ownerRect = screen_->rectOf(owner, layoutWidth(), layoutHeight());
            const bool hovered = canvas.tracker->intersectClip(reinterpret_cast<std::uintptr_t>(&owner),
                                                               screen_->clipToWidget(owner, ownerRect));
            if (hovered && (state.empty() || state == "normal")) state = "hover";
        }
        const std::optional<std::string> text = textHook ? textHook(owner, *w) : std::nullopt;
        drawStateSprite(studio_, canvas, *screen_, *w, screen_->rectOf(*w, layoutWidth(), layoutHeight()), text, state,
                        w->colour, nullptr, true, nullptr, text.has_value());
    }
}

void StudioView::drawInRect(Canvas& canvas, const std::string& id, const RectF& rect) {
    const Studio::Widget& w = screen_->widget(resolveId(id));
    drawWidgetAt(studio_, canvas, *screen_, w, rect, std::string(), std::nullopt, w.colour, nullptr, false, nullptr);
}

void StudioView::drawTextInRect(Canvas& canvas, const std::string& id, const std::string& text, const RectF& rect,
                                std::uint32_t color) {
    drawWidgetAt(studio_, canvas, *screen_, screen_->widget(resolveId(id)), rect, text, std::nullopt, color, nullptr,
                 false, nullptr);
}

void StudioView::drawWidget(Canvas& canvas, const std::string& id, const std::optional<std::string>& text, float width,
                            float height, std::uint32_t color, bool useColor) {
    const Studio::Widget& w = screen_->widget(id);
    if (!shown(w) || hiddenParent(*screen_, w)) return;
    drawWidgetAt(studio_, canvas, *screen_, w, anchoredRect(id, width, height), text, std::nullopt,
                 useColor && color != 0 ? color : w.colour, nullptr, true, nullptr);
}

}  // namespace qv::ui
