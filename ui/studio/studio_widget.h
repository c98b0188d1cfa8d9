#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/json/value.h"
#include "ui/studio/studio.h"

namespace qv::ui {

// A widget's shape: a rectangle, rounded rectangle or ellipse with fill,
// stroke and an optional gradient.
struct Studio::Shape {
    Shape() = default;
    // From an object; any other value reads as an object without members.
    explicit Shape(const core::json::Value& value);

    std::string type = "rect";
    std::uint32_t fill = 0;
    std::uint32_t stroke = 0;
    float strokeWidth = 0;
    float radius = 0;
    std::vector<std::uint32_t> gradient;  // 2 to 8 colours, or none
    bool gradientVertical = true;

    // Which layers of `authored` reproduce the classic `legacy` shape (1 the
    // fill, 2 the stroke): those are drawn beneath the sprite.
    static int legacyMatch(const Shape& authored, const Shape* legacy);
    // The gradient over the rectangle (top to bottom, or left to right), or
    // none without gradient colours.
    std::shared_ptr<Shader> gradientShader(const RectF& rect) const;
};

// A region of a texture drawn into a widget.
struct Studio::Sprite {
    Sprite() = default;
    explicit Sprite(const core::json::Value& value);

    std::string texture;
    std::array<float, 4> uv{0, 0, 1, 1};
    std::optional<std::array<float, 4>> slice;
    std::optional<std::array<float, 4>> edges;
    std::optional<std::array<float, 4>> rect;
    bool tile = false;
    bool contain = false;
    bool clamp = false;
    bool flipX = false;
    bool flipY = false;
    float tileScale = 1.0f;

    // Drawing caches (UI thread; the clamp shader under the Studio's mutex).
    mutable std::int32_t tileBitmap = 0;
    mutable std::int32_t tileSource = 0;
    mutable std::shared_ptr<Shader> clampShaderCache;
    mutable std::int32_t clampBitmap = 0;
    mutable std::array<float, 8> clampRects{};
    mutable int clampRebuilds = 0;
};

// One element of an authored screen, built from its JSON object with the
// screen contract's "actions" and "bindings" and the widget's classic style
// ("legacyDefaults"); immutable afterwards.
struct Studio::Widget {
    using StateRect = std::array<float, 4>;

    Widget(const core::json::Value& object, const core::json::Value& actions, const core::json::Value& bindings,
           const core::json::Value* legacy);

    // Its action code is not 0 or it is a "button".
    bool isInteractive() const { return actionCode != 0 || kind == "button"; }
    // The sprite for a state ("normal" when empty), else the widget's own.
    const Sprite* spriteFor(const std::string& state) const;

    std::string uid;
    std::string parent;
    std::string kind;
    std::string binding;
    std::string textKey;
    std::string font = "serif";
    std::string fontWeight = "normal";
    std::string textAlign = "center";
    std::string textVertical = "middle";
    std::string overflow = "fit";
    bool shadow = true;
    bool nativeTextAlignment = false;
    float outlineWidth = 0;
    std::uint32_t outlineColour = 0xEE0A0E15;
    std::int32_t actionCode = 0;
    std::int32_t z = 0;
    std::uint32_t colour = 0xFFFFFFFF;
    bool visible = true;
    std::array<float, 4> rect{};
    std::array<float, 2> anchor{};
    std::array<float, 2> pivot{};
    std::array<float, 2> stretch{};
    std::array<float, 4> hit{};
    std::array<float, 4> textRect{};
    float fontSize = 12;
    float lineSpacing = 16;
    float iconScale = 1;
    float wrapFontSize = 0;
    std::shared_ptr<Sprite> sprite;
    std::shared_ptr<Shape> shape;
    int underSpriteMask = 0;
    std::map<std::string, std::shared_ptr<Sprite>> states;
    std::map<std::string, std::shared_ptr<Shape>> stateShapes;
    std::map<std::string, int> stateShapeMasks;
    std::map<std::string, core::json::Value> contours;
    std::map<std::string, std::string> stateTextKeys;
    std::map<std::string, std::uint32_t> stateColors;
    std::map<std::string, StateRect> stateTextRects;
    core::json::Value json;
};

}  // namespace qv::ui
