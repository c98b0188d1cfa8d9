#include "ui/studio/studio_screen.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "ui/toolkit/surface.h"

namespace qv::ui {

using core::json::Type;
using core::json::Value;

namespace {

constexpr std::string_view kCustomPrefix = "custom.";
constexpr std::int64_t kMaxCaptionLayer = 7;

bool emptyRect(const RectF& r) { return !(r.left < r.right) || !(r.top < r.bottom); }

std::array<float, 2> twoOf(const Value& o, std::string_view key) {
    const std::vector<float> v = Studio::readFloats(o, key, {0, 0});
    return {v[0], v[1]};
}

// Whether the member holds an integer literal (no fraction, no exponent).
bool integerLiteral(const Value& v) {
    return v.type == Type::Number && v.numberText.find_first_of(".eE") == std::string::npos;
}

}  // namespace

Studio::Screen::Screen(const std::string& screenId, const Value& layout, const Value& textValues, const Value& contract,
                       const std::string& platformName)
    : id(screenId), texts(textValues) {
    std::int64_t schema = 0;
    const Value* schemaValue = layout.find("schemaVersion");
    if (schemaValue == nullptr || !schemaValue->asLong(schema) || schema != 1 || layout.optString("screen", "") != id)
        throw StudioError("UI Studio: invalid screen " + id);
    adapter = layout.optString("adapter", "");

    const Value* platforms = layout.optObject("platforms");
    const Value* override = platforms != nullptr ? platforms->optObject(platformName) : nullptr;
    const auto presentIn = [](const Value* o, std::string_view key) {
        const Value* v = o != nullptr ? o->find(key) : nullptr;
        return v != nullptr && v->type != Type::Null;
    };

    const std::vector<float> viewport =
        readFloats(presentIn(override, "viewport") ? *override : layout, "viewport", {0, 0});
    designWidth = viewport[0];
    designHeight = viewport[1];

    const Value* p =
        presentIn(override, "placement") ? override->optObject("placement") : layout.optObject("placement");
    if (p != nullptr) {
        placement.present = true;
        placement.anchor = twoOf(*p, "anchor");
        placement.pivot = twoOf(*p, "pivot");
        placement.offset = twoOf(*p, "offset");
        if (const Value* shortViewport = p->optObject("shortViewport")) {
            placement.maxHeight = static_cast<float>(shortViewport->optDouble("maxHeight", 0));
            placement.offsetDelta = twoOf(*shortViewport, "offsetDelta");
        }
        placement.scale = static_cast<float>(p->optDouble("scale", 1));
        placement.pixels = p->optString("units", "hud") == "pixels";
        placement.widthScreen = p->optString("widthPolicy", "design") == "screen";
        placement.heightScreen = p->optString("heightPolicy", "design") == "screen";
    }

    const Value* list = presentIn(override, "widgets") ? override->find("widgets") : layout.find("widgets");
    if (list == nullptr || list->type != Type::Array) throw StudioError("UI Studio: widgets");
    const Value* actions = contract.optObject("actions");
    const Value* bindings = contract.find("bindings");
    if (actions == nullptr || bindings == nullptr || bindings->type != Type::Array)
        throw StudioError("UI Studio: contract " + id);
    const Value* legacyDefaults = contract.optObject("legacyDefaults");

    for (const Value& object : list->elements) {
        const Value* legacy =
            legacyDefaults != nullptr ? legacyDefaults->optObject(object.optString("uid", "")) : nullptr;
        auto w = std::make_shared<Widget>(object, *actions, *bindings, legacy);
        if (widgets_.contains(w->uid)) throw StudioError("UI Studio: duplicate " + w->uid);
        if (!w->textKey.empty()) {
            const Value* t = texts.find(w->textKey);
            if (t == nullptr || t->type == Type::Null) throw StudioError("UI Studio: missing text " + w->textKey);
        }
        widgets_.emplace(w->uid, w);
        authored.emplace_back(w->uid, w);
        byZ.push_back(w);
    }
    std::stable_sort(byZ.begin(), byZ.end(), [](const auto& a, const auto& b) { return a->z < b->z; });

    if (const Value* captions = contract.find("sourceCaptionLayers")) {
        if (captions->type != Type::Object) throw StudioError("UI Studio: caption-owner object");
        if (captions->members.size() > widgets_.size()) throw StudioError("UI Studio: caption-owner count");
        std::set<std::pair<std::string, std::int64_t>> layers;
        for (const auto& [caption, entry] : captions->members) {
            const Value* button = entry.type == Type::Object ? entry.find("button") : nullptr;
            const Value* layer = entry.type == Type::Object ? entry.find("layer") : nullptr;
            std::int64_t layerValue = -1;
            if (button == nullptr || button->type != Type::String || layer == nullptr || !integerLiteral(*layer) ||
                !layer->asLong(layerValue) || layerValue < 0 || layerValue > kMaxCaptionLayer)
                throw StudioError("UI Studio: caption-owner field types");
            const Widget* captionWidget = find(caption);
            const auto owner = widgets_.find(button->text);
            if (captionWidget == nullptr || owner == widgets_.end() || captionWidget->kind != "text" ||
                captionWidget->actionCode != 0 || owner->second->kind != "button" ||
                !layers.emplace(button->text, layerValue).second)
                throw StudioError("UI Studio: invalid caption state owner " + caption);
            captionOwners_.emplace(caption, owner->second);
        }
    }

    // Every parent chain is walked once now, so an unknown parent or a cycle
    // fails while loading, never while drawing.
    for (const auto& w : byZ) {
        if (!w->parent.empty()) rectOf(widget(w->parent), designWidth, designHeight);
    }
}

const Studio::Widget* Studio::Screen::find(std::string_view uid) const {
    const auto it = widgets_.find(uid);
    return it == widgets_.end() ? nullptr : it->second.get();
}

const Studio::Widget& Studio::Screen::widget(std::string_view uid) const {
    const Widget* w = find(uid);
    if (w == nullptr) throw StudioError(id + ": unknown widget " + std::string(uid));
    return *w;
}

RectF Studio::Screen::rectOf(const Widget& w, float width, float height) const { return rectAt(w, width, height, 0); }

RectF Studio::Screen::rectAt(const Widget& w, float W, float H, std::size_t depth) const {
    if (depth > widgets_.size()) throw StudioError(id + ": parent cycle");
    RectF parentRect{0, 0, W, H};
    float pw0 = designWidth, ph0 = designHeight;
    if (!w.parent.empty()) {
        const Widget& parent = widget(w.parent);
        parentRect = rectAt(parent, W, H, depth + 1);
        pw0 = parent.rect[2];
        ph0 = parent.rect[3];
    }
    const float pw = parentRect.right - parentRect.left;
    const float ph = parentRect.bottom - parentRect.top;
    float width = std::max(0.0f, (pw - pw0) * w.stretch[0] + w.rect[2]);
    float height = std::max(0.0f, (ph - ph0) * w.stretch[1] + w.rect[3]);
    if (std::isnan(width)) width = 0;
    if (std::isnan(height)) height = 0;
    const float left = pw * w.anchor[0] + parentRect.left + w.rect[0] - width * w.pivot[0];
    const float top = ph * w.anchor[1] + parentRect.top + w.rect[1] - height * w.pivot[1];
    return {left, top, left + width, top + height};
}

RectF Studio::Screen::rectWithOffset(const Widget& w, float width, float height) const {
    const RectF r = rectOf(w, width, height);
    return {r.left + w.hit[0], r.top + w.hit[1], r.left + w.hit[0] + w.hit[2], r.top + w.hit[1] + w.hit[3]};
}

RectF Studio::Screen::visibleRect(std::string_view uid) const {
    const Widget& w = widget(uid);
    if (!widgetVisible(*this, w)) return {};
    return rectWithOffset(w, designWidth, designHeight);
}

RectF Studio::Screen::clipToWidget(const Widget& w, const RectF& t) const {
    if (!widgetVisible(*this, w) || emptyRect(t)) return {};
    const RectF a = rectOf(w, designWidth, designHeight);
    if (emptyRect(a)) return {};
    const float sx = (t.right - t.left) / (a.right - a.left), sy = (t.bottom - t.top) / (a.bottom - a.top);
    return {t.left + w.hit[0] * sx, t.top + w.hit[1] * sy, t.left + (w.hit[0] + w.hit[2]) * sx,
            t.top + (w.hit[1] + w.hit[3]) * sy};
}

void Studio::Screen::activate() const {
    Surface* s = Surface::current();
    if (s == nullptr || s->manualPlacement || !placement.present || s->authoredPlacement) return;
    s->authoredPlacement = true;
    s->anchorX = placement.anchor[0];
    s->anchorY = placement.anchor[1];
    s->placePivotX = placement.pivot[0];
    s->placePivotY = placement.pivot[1];
    s->offsetX = placement.offset[0];
    s->offsetY = placement.offset[1];
    s->fixedUnit = placement.pixels;
    s->placeScale = placement.scale;
    s->boxWidth = designWidth;
    s->boxHeight = designHeight;
}

std::int32_t Studio::Screen::customAt(float x, float y) const {
    for (auto it = byZ.rbegin(); it != byZ.rend(); ++it) {
        const Widget& w = **it;
        if (!w.uid.starts_with(kCustomPrefix) || w.actionCode == 0 || !widgetVisible(*this, w)) continue;
        const RectF a = rectOf(w, designWidth, designHeight);
        const float left = a.left + w.hit[0], top = a.top + w.hit[1];
        if (w.hit[2] > 0 && w.hit[3] > 0 && left <= x && x < left + w.hit[2] && top <= y && y < top + w.hit[3])
            return w.actionCode;
    }
    return 0;
}

std::string Studio::Screen::text(const Widget& w, const std::string& state) const {
    const auto entry = stateStyle(w.stateTextKeys, state);
    const std::string& key = entry != w.stateTextKeys.end() ? entry->second : w.textKey;
    return texts.optString(key, "");
}

std::string Studio::Screen::textWithArgs(std::string_view uid, const std::string& state,
                                         const std::vector<std::string>& args) const {
    return substituteArgs(text(widget(uid), state), args);
}

const Studio::Widget& Studio::Screen::captionOwner(const Widget& w) const {
    const auto it = captionOwners_.find(w.uid);
    return it != captionOwners_.end() ? *it->second : w;
}

std::string substituteArgs(const std::string& text, const std::vector<std::string>& args) {
    if (args.size() < 2) return text;
    std::vector<std::pair<std::string, const std::string*>> pairs;
    for (std::size_t i = 0; i + 1 < args.size(); i += 2) pairs.emplace_back("{" + args[i] + "}", &args[i + 1]);
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        bool replaced = false;
        if (text[i] == '{') {
            for (const auto& [pattern, value] : pairs) {
                if (text.compare(i, pattern.size(), pattern) == 0) {
                    out += *value;
                    i += pattern.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) out.push_back(text[i++]);
    }
    return out;
}

std::size_t listRowCount(const Studio::Screen& screen, std::size_t rows, std::string_view rowTemplate) {
    std::size_t visible = 1;
    if (const Studio::Widget* message = screen.find("message")) {
        const RectF m = screen.rectOf(*message, screen.designWidth, screen.designHeight);
        const float rowHeight = screen.widget(rowTemplate).rect[3];
        const float fit = std::floor((m.bottom - m.top) / rowHeight);
        if (fit > 1) visible = fit > 1e9f ? static_cast<std::size_t>(1e9) : static_cast<std::size_t>(fit);
    }
    return rows > visible ? rows - visible : 0;
}

bool Studio::widgetVisible(const Screen& screen, const Widget& widget) {
    const Widget* w = &widget;
    for (std::size_t depth = 0; depth <= screen.authored.size(); ++depth) {
        if (!w->visible) return false;
        if (w->parent.empty()) return true;
        w = &screen.widget(w->parent);
    }
    throw StudioError(screen.id + ": parent cycle");
}

}  // namespace qv::ui
