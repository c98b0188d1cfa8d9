#include "ui/studio/studio_widget.h"

#include <cmath>
#include <limits>
#include <utility>

#include "ui/toolkit/draw_list.h"
#include "ui/toolkit/paint.h"
#include "ui/toolkit/picture_loaders.h"

namespace qv::ui {

using core::json::Type;
using core::json::Value;

namespace {

// ---- the value rules of authored JSON

const Value& noMembers() {
    static const Value empty = [] {
        Value v;
        v.type = Type::Object;
        return v;
    }();
    return empty;
}

const Value& asObject(const Value& v) { return v.type == Type::Object ? v : noMembers(); }

std::string readString(const Value& o, std::string_view key, std::string_view fallback) {
    return o.optString(key, fallback);
}

float readNumber(const Value& o, std::string_view key, float fallback) {
    return static_cast<float>(o.optDouble(key, fallback));
}

std::array<float, 4> four(const std::vector<float>& v) { return {v[0], v[1], v[2], v[3]}; }
std::array<float, 2> two(const std::vector<float>& v) { return {v[0], v[1]}; }

void require(bool ok, const char* message) {
    if (!ok) throw StudioError(message);
}

bool within(float v, float low, float high) { return std::isfinite(v) && v >= low && v <= high; }

bool present(const Value& o, std::string_view key) {
    const Value* v = o.find(key);
    return v != nullptr && v->type != Type::Null;
}

// The classic shape a widget's shapes are compared with: the legacy
// object's "shape" when it has one and also a "sprite" or "states".
std::optional<Studio::Shape> classicShape(const Value* legacy) {
    if (legacy == nullptr) return std::nullopt;
    const Value* shape = legacy->optObject("shape");
    if (shape == nullptr || (!present(*legacy, "sprite") && !present(*legacy, "states"))) return std::nullopt;
    return Studio::Shape(*shape);
}

}  // namespace

// ---- shapes

Studio::Shape::Shape(const Value& value) {
    const Value& o = asObject(value);
    type = readString(o, "type", "rect");
    fill = parseColor(readString(o, "fill", "#00000000"));
    stroke = parseColor(readString(o, "stroke", "#00000000"));
    strokeWidth = readNumber(o, "strokeWidth", 0);
    radius = readNumber(o, "radius", 0);
    gradientVertical = o.optBoolean("gradientVertical", true);
    const Value* g = o.find("gradient");
    if (g != nullptr && g->type == Type::Array) {
        if (g->elements.size() < 2 || g->elements.size() > 8) throw StudioError("UI gradient");
        for (const Value& c : g->elements)
            gradient.push_back(parseColor(c.type == Type::Null ? std::string() : c.toString()));
    }
}

int Studio::Shape::legacyMatch(const Shape& a, const Shape* l) {
    if (l == nullptr || a.type != l->type || !(a.radius == l->radius)) return 0;
    int mask = 0;
    if (a.fill == l->fill && a.gradientVertical == l->gradientVertical && a.gradient == l->gradient) mask |= 1;
    if (a.stroke == l->stroke && a.strokeWidth == l->strokeWidth) mask |= 2;
    return mask;
}

std::shared_ptr<Shader> Studio::Shape::gradientShader(const RectF& r) const {
    if (gradient.empty()) return nullptr;
    return linearGradientStops(r.left, r.top, gradientVertical ? r.left : r.right, gradientVertical ? r.bottom : r.top,
                               gradient, {}, draw_list::kClamp);
}

// ---- sprites

Studio::Sprite::Sprite(const Value& value) {
    const Value& o = asObject(value);
    const std::string mode = readString(o, "mode", "stretch");
    require(mode == "stretch" || mode == "tile" || mode == "contain", "UI Studio: sprite mode");
    flipX = o.optBoolean("flipX", false);
    flipY = o.optBoolean("flipY", false);
    tile = mode == "tile";
    contain = mode == "contain";
    tileScale = readNumber(o, "tileScale", 1);
    require(std::isfinite(tileScale) && tileScale > 0 && tileScale <= 16, "UI Studio: tile scale");
    texture = readString(o, "texture", "");
    require(isSafeTexturePath(texture), "UI Studio: unsafe texture");
    uv = four(readFloats(o, "uv", {0, 0, 1, 1}));
    const std::string sampling = readString(o, "sampleMode", "crop");
    require(sampling == "crop" || sampling == "clamp", "UI sprite sampling");
    clamp = sampling == "clamp";
    require(!(uv[0] > uv[2]) && !(uv[1] > uv[3]), "UI sprite inverted UV");
    const float bound = clamp ? 16.0f : 1.0f, low = clamp ? -16.0f : 0.0f;
    for (float v : uv) require(within(v, low, bound), "UI sprite UV bounds");
    const bool hasSlice = present(o, "slice");
    require(!(clamp && (tile || hasSlice)), "UI clamp/tile/slice combination");
    if (present(o, "rect")) {
        rect = four(readFloats(o, "rect", {0, 0, 0, 0}));
        require(!((*rect)[2] < 0) && !((*rect)[3] < 0), "UI sprite rectangle");
    }
    if (hasSlice) slice = four(readFloats(o, "slice", {0, 0, 0, 0}));
    const float edgeScale = readNumber(o, "edgeScale", 1);
    if (slice) {
        const auto& s = *slice;
        edges = four(readFloats(o, "edges", {s[0] * edgeScale, s[1] * edgeScale, s[2] * edgeScale, s[3] * edgeScale}));
    }
}

// ---- widgets

Studio::Widget::Widget(const Value& object, const Value& actions, const Value& bindings, const Value* legacy) {
    const Value& o = asObject(object);
    if (const Value* s = o.optObject("shape")) shape = std::make_shared<Shape>(*s);
    const std::optional<Shape> classic = shape ? classicShape(legacy) : std::nullopt;
    if (classic) underSpriteMask = Shape::legacyMatch(*shape, &*classic);
    json = object;
    if (const Value* shapes = o.optObject("stateShapes")) {
        const std::optional<Shape> stateClassic = classicShape(legacy);
        for (const auto& [name, v] : shapes->members) {
            auto s = std::make_shared<Shape>(v);
            if (stateClassic) stateShapeMasks[name] = Shape::legacyMatch(*s, &*stateClassic);
            stateShapes[name] = std::move(s);
        }
    }
    if (const Value* c = o.optObject("contours")) {
        for (const auto& [name, v] : c->members) contours[name] = v;
    }
    uid = readString(o, "uid", "");
    parent = readString(o, "parent", "");
    kind = readString(o, "kind", "");
    binding = readString(o, "binding", "");
    textKey = readString(o, "textKey", "");
    font = readString(o, "font", "serif");
    fontWeight = readString(o, "fontWeight", "normal");
    textAlign = readString(o, "textAlign", "center");
    textVertical = readString(o, "textVertical", "middle");
    overflow = readString(o, "overflow", "fit");
    shadow = o.optBoolean("shadow", true);
    if (const Value* keys = o.optObject("stateTextKeys")) {
        for (const char* state : {"pressed", "disabled", "selected", "hover"}) {
            const Value* v = keys->find(state);
            if (v != nullptr && v->type != Type::Null) stateTextKeys[state] = v->toString();
        }
    }
    if (const Value* colors = o.optObject("stateColors")) {
        for (const auto& [name, v] : colors->members) {
            if (name.empty() || name == "normal") continue;
            stateColors[name] = parseColor(v.type == Type::Null ? std::string() : v.toString());
        }
    }
    const std::string action = readString(o, "action", "");
    const Value* code = actions.find(action);
    if (code == nullptr) throw StudioError("UI Studio: unknown action " + action);
    std::int64_t value = 0;
    actionCode = code->asLong(value) ? static_cast<std::int32_t>(value) : 0;
    bool bound = false;
    for (const Value& b : bindings.elements) {
        if ((b.type == Type::Null || b.type == Type::Array || b.type == Type::Object ? std::string() : b.toString()) ==
            binding) {
            bound = true;
            break;
        }
    }
    if (!bound) throw StudioError("UI Studio: unknown binding " + binding);
    rect = four(readFloats(o, "rect", {0, 0, 0, 0}));
    anchor = two(readFloats(o, "anchor", {0, 0}));
    pivot = two(readFloats(o, "pivot", {0, 0}));
    stretch = two(readFloats(o, "stretch", {0, 0}));
    hit = four(readFloats(o, "hit", {0, 0, rect[2], rect[3]}));
    textRect = four(readFloats(o, "textRect", {0, 0, rect[2], rect[3]}));
    if (const Value* rects = o.optObject("stateTextRects")) {
        for (const auto& [name, v] : rects->members) {
            const StateRect r = four(readFloats(*rects, name, {0, 0, 0, 0}));
            if (r[2] < 0 || r[3] < 0) throw StudioError("Invalid state text rectangle");
            stateTextRects[name] = r;
        }
    }
    nativeTextAlignment = o.optBoolean("nativeTextAlignment", false);
    colour = parseColor(readString(o, "color", "#ffffffff"));
    if (const Value* outline = o.optObject("textOutline")) {
        outlineWidth = readNumber(*outline, "width", 0);
        require(within(outlineWidth, 0, 16), "UI Studio: text outline 0..16");
        outlineColour = parseColor(readString(*outline, "color", "#ee0a0e15"));
    }
    iconScale = readNumber(o, "iconScale", 1);
    require(within(iconScale, 0.1f, 1.0f), "UI Studio: iconScale %10..100");
    fontSize = readNumber(o, "fontSize", 12);
    lineSpacing = readNumber(o, "lineSpacing", fontSize + 4);
    wrapFontSize = readNumber(o, "wrapFontSize", 0);
    require(within(wrapFontSize, 0, 512), "UI Studio: wrapFontSize 0..512");
    z = o.optInt("z", 0);
    visible = o.optBoolean("visible", true);
    if (const Value* s = o.optObject("sprite")) sprite = std::make_shared<Sprite>(*s);
    if (const Value* st = o.optObject("states")) {
        for (const auto& [name, v] : st->members) states[name] = std::make_shared<Sprite>(v);
    }

    // An interactive widget without any hover style shows its pressed style on hover.
    const bool anyHover = states.contains("hover") || stateShapes.contains("hover") || contours.contains("hover") ||
                          stateColors.contains("hover") || stateTextKeys.contains("hover") ||
                          stateTextRects.contains("hover");
    if (!isInteractive() || anyHover) return;
    if (const auto p = states.find("pressed"); p != states.end()) {
        states["hover"] = std::make_shared<Sprite>(*p->second);
    } else if (sprite) {
        states["hover"] = std::make_shared<Sprite>(*sprite);
    }
    if (const auto p = stateShapes.find("pressed"); p != stateShapes.end()) {
        stateShapes["hover"] = std::make_shared<Shape>(*p->second);
    } else if (shape) {
        stateShapes["hover"] = std::make_shared<Shape>(*shape);
    }
    if (const auto p = stateShapeMasks.find("pressed"); p != stateShapeMasks.end()) {
        stateShapeMasks["hover"] = p->second;
    } else {
        stateShapeMasks["hover"] = underSpriteMask;
    }
    if (const auto p = contours.find("pressed"); p != contours.end()) contours["hover"] = p->second;
    const auto pc = stateColors.find("pressed");
    stateColors["hover"] = pc != stateColors.end() ? pc->second : colour;
    if (const auto p = stateTextKeys.find("pressed"); p != stateTextKeys.end()) stateTextKeys["hover"] = p->second;
}

const Studio::Sprite* Studio::Widget::spriteFor(const std::string& state) const {
    const auto it = stateStyle(states, state);
    return it != states.end() ? it->second.get() : sprite.get();
}

// ---- shared rules

std::uint32_t Studio::parseColor(const std::string& text) {
    const auto fail = [&]() -> std::uint32_t { throw StudioError("UI Studio: renk " + text); };
    if (text.size() < 2) return fail();
    std::size_t i = 1;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= text.size()) return fail();
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return fail();
        if (value >
            (static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) - static_cast<std::uint64_t>(digit)) /
                16)
            return fail();
        value = value * 16 + static_cast<std::uint64_t>(digit);
    }
    if (negative) value = ~value + 1;
    return static_cast<std::uint32_t>(value);
}

std::vector<float> Studio::readFloats(const Value& object, std::string_view key, std::vector<float> defaults) {
    const Value* member = object.find(key);
    if (member == nullptr || member->type != Type::Array) return defaults;
    if (member->elements.size() != defaults.size()) throw StudioError("UI Studio: " + std::string(key));
    std::vector<float> out;
    for (const Value& e : member->elements) {
        double d = 0;
        const bool number = (e.type == Type::Number || e.type == Type::String) && e.asDouble(d);
        const auto f = static_cast<float>(d);
        if (!number || !std::isfinite(f)) throw StudioError("UI Studio: non-finite " + std::string(key));
        out.push_back(f);
    }
    return out;
}

bool Studio::isSafeTexturePath(std::string_view path) { return isSafePictureName(path); }

}  // namespace qv::ui
