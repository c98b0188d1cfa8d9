#include "ui/login/native_layer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <unordered_map>

#include "core/encoding/utf16.h"
#include "ui/studio/live_canvas.h"
#include "ui/studio/studio.h"
#include "ui/studio/studio_screen.h"
#include "ui/studio/studio_view.h"
#include "ui/studio/studio_widget.h"
#include "ui/toolkit/canvas.h"
#include "ui/toolkit/hit_tracker.h"
#include "ui/toolkit/paint.h"
#include "ui/toolkit/platform.h"
#include "ui/toolkit/touch_event.h"

namespace qv::ui {
namespace {

constexpr std::string_view kCustomPrefix = "custom.";
constexpr std::string_view kMarkSuffix = "-mark";
constexpr float kPixelsPerDesignUnit = 1024.0f;  // the width one placement unit is a 1024th of
constexpr std::uint32_t kDisabledTextAlpha = 0x80;
constexpr std::uint32_t kShadowColour = 0xFF000000;
constexpr const char* kEllipsis = "…";

bool contains(const RectF& r, float x, float y) {
    return r.left < r.right && r.top < r.bottom && r.left <= x && x < r.right && r.top <= y && y < r.bottom;
}

bool isEmpty(const RectF& r) { return !(r.left < r.right) || !(r.top < r.bottom); }

std::int32_t kindOf(const Studio::Widget& widget) {
    if (widget.kind == "button") return NativeControl::kButton;
    if (widget.kind == "text") return NativeControl::kText;
    return NativeControl::kGraphic;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return lines;
        start = end + 1;
    }
}

}  // namespace

std::int32_t roundPixel(double value) {
    if (std::isnan(value)) return 0;
    const double rounded = std::floor(value + 0.5);
    if (rounded >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (rounded <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<std::int32_t>(rounded);
}

LoginNativeLayer::LoginNativeLayer(Studio& studio, Platform& platform, const std::string& screenName,
                                   float designWidth, float designHeight, std::int32_t fitMode)
    : designWidth(designWidth),
      designHeight(designHeight),
      fitMode(fitMode),
      studio_(studio),
      platform_(platform),
      canvas_(std::make_shared<LiveCanvas>(studio, screenName)) {}

LoginNativeLayer::~LoginNativeLayer() {
    pressedControl.reset();
    drawList.clear();
    backdrop = nullptr;
    controls.clear();
}

void LoginNativeLayer::layoutScale() {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const Studio::Screen* screen = authored ? &canvas_->screen() : nullptr;
    layoutWidth = screen != nullptr ? screen->designWidth : designWidth;
    layoutHeight = screen != nullptr ? screen->designHeight : designHeight;

    if (screen != nullptr && screen->placement.present) {
        const Studio::Screen::Placement& p = screen->placement;
        authoredPlacement = true;
        const float unit = p.pixels ? 1.0f : w / kPixelsPerDesignUnit;
        float s = unit * p.scale;
        if (!p.widthScreen && !p.heightScreen) s = std::min({s, w / layoutWidth, h / layoutHeight});
        scaleX = scaleY = s;
        if (p.widthScreen) layoutWidth = w / s;
        if (p.heightScreen) layoutHeight = h / s;
        float ox = p.offset[0], oy = p.offset[1];
        if (p.maxHeight > 0 && p.maxHeight > h) {
            ox += p.offsetDelta[0];
            oy += p.offsetDelta[1];
        }
        offsetX = w * p.anchor[0] - s * layoutWidth * p.pivot[0] + ox * unit;
        offsetY = h * p.anchor[1] - s * layoutHeight * p.pivot[1] + oy * unit;
        return;
    }

    offsetX = offsetY = 0;
    scaleX = w / layoutWidth;
    scaleY = h / layoutHeight;
    switch (fitMode) {
        case 1: scaleY = scaleX; break;
        case 2: {
            const float s = scaleX <= scaleY ? scaleX : scaleY;
            scaleX = scaleY = s;
            offsetX = (w - s * layoutWidth) * 0.5f;
            offsetY = (h - s * layoutHeight) * 0.5f;
            break;
        }
        case 3:
            scaleX = static_cast<float>(fixedWidth) / layoutWidth;
            scaleY = static_cast<float>(fixedHeight) / layoutHeight;
            break;
        default: break;
    }
}

RectF LoginNativeLayer::controlRect(const NativeControl& control) {
    const Studio::Screen& own = canvas_->screen();
    if (!control.host) {
        if (const Studio::Widget* w = own.find(control.id)) return own.rectOf(*w, layoutWidth, layoutHeight);
        return canvas_->rectFor(control.id, control.fallbackRect);
    }
    const Studio::Screen& hostScreen = control.host->screen();
    RectF t = hostScreen.rectOf(hostScreen.widget(control.id), hostScreen.designWidth, hostScreen.designHeight);
    const float tx = control.rowFrame.width() / hostScreen.designWidth;
    const float ty = control.rowFrame.height() / hostScreen.designHeight;
    t = {t.left * tx, t.top * ty, t.right * tx, t.bottom * ty};
    const RectF s = own.rectOf(own.widget(control.slotId), layoutWidth, layoutHeight);
    const float kx = s.width() / control.slotFrame.width();
    const float ky = s.height() / control.slotFrame.height();
    return {(control.rowFrame.left + t.left - control.slotFrame.left) * kx + s.left,
            (control.rowFrame.top + t.top - control.slotFrame.top) * ky + s.top,
            (control.rowFrame.left + t.right - control.slotFrame.left) * kx + s.left,
            (control.rowFrame.top + t.bottom - control.slotFrame.top) * ky + s.top};
}

RectF LoginNativeLayer::pixelRect(const NativeControl& control) {
    const RectF d = controlRect(control);
    const std::int32_t x = roundPixel(static_cast<double>(scaleX) * d.left + offsetX);
    const std::int32_t y = roundPixel(static_cast<double>(scaleY) * d.top + offsetY);
    const std::int32_t w = roundPixel(static_cast<double>(d.right - d.left) * scaleX);
    const std::int32_t h = roundPixel(static_cast<double>(d.bottom - d.top) * scaleY);
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(x) + static_cast<float>(std::max(w, 1)),
            static_cast<float>(y) + static_cast<float>(std::max(h, 1))};
}

RectF LoginNativeLayer::hitRect(const NativeControl& control) {
    const RectF r = pixelRect(control);
    const Studio::Screen& screen = control.host ? control.host->screen() : canvas_->screen();
    if (const Studio::Widget* w = screen.find(control.id)) return screen.clipToWidget(*w, r);
    return r;
}

bool LoginNativeLayer::isWidgetShown(const NativeControl& control) {
    if (!control.visible) return false;
    const LiveCanvas& live = control.host ? *control.host : *canvas_;
    if (!live.isVisible(control.id)) return false;
    return !control.host || canvas_->isVisible(control.slotId);
}

std::shared_ptr<NativeControl> LoginNativeLayer::addControl(const std::string& widgetId) {
    const Studio::Screen& screen = canvas_->screen();
    const Studio::Widget& w = screen.widget(widgetId);
    auto control = std::make_shared<NativeControl>();
    control->id = widgetId;
    control->kind = kindOf(w);
    control->fallbackRect = screen.rectOf(w, screen.designWidth, screen.designHeight);
    if (w.binding.empty()) control->text = screen.text(w, std::string());
    appendControl(control);
    return control;
}

void LoginNativeLayer::appendControl(std::shared_ptr<NativeControl> control) {
    controls.push_back(std::move(control));
    ++controlCount;
    dirty = true;
}

void LoginNativeLayer::rebuildDrawList() {
    if (controlCount == builtCount && studio_.generation == builtGeneration) return;
    drawList.clear();
    std::unordered_map<std::string, std::shared_ptr<NativeControl>> byId;
    std::unordered_map<std::string, std::vector<std::shared_ptr<NativeControl>>> bySlot;
    for (const auto& control : controls) {
        if (control->host) {
            bySlot[control->slotId].push_back(control);
        } else {
            byId.emplace(control->id, control);
        }
    }
    std::vector<const NativeControl*> placed;
    const auto isPlaced = [&placed](const NativeControl* c) {
        return std::find(placed.begin(), placed.end(), c) != placed.end();
    };
    const Studio::Screen& screen = canvas_->screen();
    for (const auto& [uid, widget] : screen.authored) {
        if (const auto found = byId.find(uid); found != byId.end()) {
            drawList.push_back({found->second, uid});
            placed.push_back(found->second.get());
        } else if (uid.starts_with(kCustomPrefix) || widget->kind == "group") {
            drawList.push_back({nullptr, uid});
        }
        const auto slot = bySlot.find(uid);
        if (slot == bySlot.end()) continue;
        std::vector<std::shared_ptr<NativeControl>> hosted = slot->second;
        const auto depth = [](const NativeControl& c) {
            const Studio::Widget* w = c.host->screen().find(c.id);
            return w != nullptr ? w->z : 0;
        };
        std::stable_sort(hosted.begin(), hosted.end(),
                         [&depth](const auto& a, const auto& b) { return depth(*a) < depth(*b); });
        for (const auto& control : hosted) {
            drawList.push_back({control, control->id});
            placed.push_back(control.get());
        }
    }
    for (const auto& control : controls) {
        if (!isPlaced(control.get())) drawList.push_back({control, control->id});
    }
    builtCount = controlCount;
    builtGeneration = studio_.generation;
}

void LoginNativeLayer::onDraw(Canvas& canvas) {
    layoutScale();
    if (backdrop) backdrop(canvas);
    rebuildDrawList();
    const Studio::Screen& screen = canvas_->screen();
    for (DrawEntry& entry : drawList) {
        if (entry.control) {
            drawControl(canvas, *entry.control);
            continue;
        }
        const Studio::Widget* w = screen.find(entry.widgetId);
        if (w == nullptr) continue;
        const std::int32_t saved = canvas.save();
        canvas.translate(offsetX, offsetY);
        canvas.scale(scaleX, scaleY);
        StudioView::drawWidgetAt(studio_, canvas, screen, *w, screen.rectOf(*w, layoutWidth, layoutHeight),
                                 std::nullopt, std::string(), w->colour, nullptr, false, nullptr);
        canvas.restoreToCount(saved);
    }
}

void LoginNativeLayer::drawControl(Canvas& canvas, NativeControl& k) {
    if (!k.visible || !isWidgetShown(k)) return;
    LiveCanvas& live = k.host ? *k.host : *canvas_;
    const Studio::Screen& screen = live.screen();
    const Studio::Widget* w = screen.find(k.id);
    const RectF r = pixelRect(k);

    if (k.kind == NativeControl::kEntry) {
        // The live text is the platform's text entry on top; the layer draws only the box.
        if (w != nullptr)
            StudioView::drawWidgetAt(studio_, canvas, screen, *w, r, std::string(), std::string(), w->colour, nullptr,
                                     false, nullptr);
        return;
    }

    const std::int32_t saved = k.alpha < 1.0f ? canvas.saveLayerAlpha(&r, roundPixel(k.alpha * 255.0)) : canvas.save();
    bool hovered = false;
    if ((k.kind == NativeControl::kButton || k.kind == NativeControl::kToggle) && w != nullptr &&
        canvas.tracker != nullptr) {
        hovered = canvas.tracker->intersectClip(reinterpret_cast<std::uintptr_t>(&k), hitRect(k)) && k.enabled;
    }
    const char* state = !k.enabled                ? "disabled"
                        : k.pressed               ? "pressed"
                        : k.selected || k.toggled ? "selected"
                        : hovered                 ? "hover"
                                                  : "";
    if (w != nullptr) {
        const std::string text = live.text(k.id, k.text);
        const std::uint32_t colour = k.hasColor ? static_cast<std::uint32_t>(k.color) : w->colour;
        StudioView::drawWidgetAt(studio_, canvas, screen, *w, r, text, std::string(state), colour, nullptr, false,
                                 nullptr);
        if (k.kind == NativeControl::kToggle) {
            if (const Studio::Widget* mark = screen.find(k.id + std::string(kMarkSuffix))) {
                const RectF wr = screen.rectOf(*w, screen.designWidth, screen.designHeight);
                RectF mapped;
                if (!isEmpty(wr)) {
                    const RectF mr = screen.rectOf(*mark, screen.designWidth, screen.designHeight);
                    const float sx = r.width() / wr.width(), sy = r.height() / wr.height();
                    mapped = {r.left + (mr.left - wr.left) * sx, r.top + (mr.top - wr.top) * sy,
                              r.left + (mr.right - wr.left) * sx, r.top + (mr.bottom - wr.top) * sy};
                }
                StudioView::drawWidgetAt(studio_, canvas, screen, *mark, mapped, std::nullopt,
                                         std::string(k.toggled ? "selected" : ""), mark->colour, nullptr, false,
                                         nullptr);
            }
        }
    } else {
        if (k.drawHook) k.drawHook(canvas, r, k);
        if (!k.text.empty()) drawFallbackText(canvas, k, r);
    }
    canvas.restoreToCount(saved);
}

void LoginNativeLayer::drawFallbackText(Canvas& canvas, const NativeControl& k, const RectF& r) {
    Paint paint(draw_list::kAntiAlias | draw_list::kFilterBitmap);
    paint.fontFamily = k.fontFamily;
    paint.fakeBoldText = k.bold;
    paint.textSize = k.fontSize;
    paint.color = static_cast<std::uint32_t>(k.color);
    if (!k.enabled && k.kind != NativeControl::kText) paint.color = (paint.color & 0x00FFFFFFu) | (kDisabledTextAlpha << 24);
    if (k.shadow) {
        paint.shadowRadius = k.shadowRadius;
        paint.shadowDx = k.shadowDx;
        paint.shadowDy = k.shadowDy;
        paint.shadowColor = kShadowColour;
    }
    const FontMetrics metrics = platform_.fontMetrics(paint);
    const float lineHeight = k.fontBoundsLines ? metrics.bottom - metrics.top : metrics.descent - metrics.ascent;
    const float upper = k.fontBoundsLines ? metrics.top : metrics.ascent;
    const std::vector<std::string> lines = splitLines(k.text);
    const float first = k.alignTop
                            ? r.top - upper
                            : (r.top + r.bottom) / 2 - static_cast<float>(lines.size()) * lineHeight / 2 - upper;
    const float left = r.left + k.padLeft, right = r.right - k.padRight;
    const float available = right - left;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i];
        if (k.ellipsize && platform_.measureText(line, paint) > available) {
            std::u16string units = core::utf8ToUtf16(line);
            while (!units.empty() &&
                   platform_.measureText(core::utf16ToUtf8(units) + kEllipsis, paint) > available) {
                units.pop_back();
            }
            line = core::utf16ToUtf8(units) + kEllipsis;
        }
        const float lineWidth = platform_.measureText(line, paint);
        const float x = k.align == 0 ? left : k.align == 2 ? right - lineWidth : (left + right - lineWidth) / 2;
        canvas.drawText(line, x, first + lineHeight * static_cast<float>(i), paint);
    }
}

bool LoginNativeLayer::onTouchEvent(const TouchEvent& event) {
    layoutScale();
    const float x = event.pointers.empty() ? 0.0f : event.pointers[0].x;
    const float y = event.pointers.empty() ? 0.0f : event.pointers[0].y;
    if (event.action == TouchEvent::kDown) {
        if (pressedControl) pressedControl->pressed = false;
        pressedControl.reset();
        rebuildDrawList();
        for (auto it = drawList.rbegin(); it != drawList.rend(); ++it) {
            NativeControl* c = it->control.get();
            if (c == nullptr || (c->kind != NativeControl::kButton && c->kind != NativeControl::kToggle)) continue;
            if (!c->visible || !isWidgetShown(*c) || !contains(hitRect(*c), x, y)) continue;
            // The topmost control under the point ends the walk, enabled or not:
            // a disabled button does not pass the press to one beneath.
            if (c->enabled) {
                pressedControl = it->control;
                c->pressed = true;
            }
            break;
        }
        dirty = true;
        return pressedControl != nullptr;
    }
    if (!pressedControl) return false;
    switch (event.action) {
        case TouchEvent::kMove: {
            const bool inside = contains(hitRect(*pressedControl), x, y);
            if (inside != pressedControl->pressed) {
                pressedControl->pressed = inside;
                dirty = true;
            }
            break;
        }
        case TouchEvent::kUp: {
            const std::shared_ptr<NativeControl> control = std::move(pressedControl);
            const bool click = control->pressed && control->enabled && contains(hitRect(*control), x, y);
            control->pressed = false;
            dirty = true;
            if (click) {
                if (control->kind == NativeControl::kToggle) control->toggled = !control->toggled;
                // Last: the click may replace this layer (its owner retires it, never deletes it here).
                if (control->onClick) control->onClick();
            }
            break;
        }
        case TouchEvent::kCancel:
            pressedControl->pressed = false;
            pressedControl.reset();
            dirty = true;
            break;
        default: break;
    }
    return true;
}

void LoginNativeLayer::cancelTouch() {
    TouchEvent cancel;
    cancel.action = TouchEvent::kCancel;
    onTouchEvent(cancel);
}

bool LoginNativeLayer::onKey(int, bool, bool, bool) { return false; }

bool LoginNativeLayer::passesThrough(float, float) { return false; }

bool LoginNativeLayer::onWheel(float, float, int) { return false; }

}  // namespace qv::ui
