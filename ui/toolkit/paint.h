#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/toolkit/draw_list.h"

namespace qv::ui {

struct ResolvedFont;

// A gradient or picture fill, shared between paints.
struct Shader {
    std::uint8_t kind = draw_list::kLinearGradient;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // linear: start and end; radial: (x0, y0) is the centre
    float radius = 0;
    std::vector<std::uint32_t> colors;  // ARGB
    std::vector<float> positions;       // 0..1; empty: evenly spaced
    std::uint8_t tileX = draw_list::kClamp;
    std::uint8_t tileY = draw_list::kClamp;
    std::uint32_t bitmap = 0;  // kind 3
    bool hasLocalMatrix = false;
    float localMatrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // row-major 3x3
};

// The style of one drawing call, as the draw list carries it.
struct Paint {
    Paint() = default;
    // Bitmap filtering is always on.
    explicit Paint(std::uint32_t flags) : flags(flags | draw_list::kFilterBitmap) {}

    std::uint32_t flags = draw_list::kFilterBitmap;
    std::uint32_t color = 0xFF000000;
    std::uint8_t style = draw_list::kFill;
    float strokeWidth = 0;
    float strokeMiter = 4.0f;
    float textSize = 12.0f;
    std::string fontFamily;
    bool bold = false;
    std::uint8_t textAlign = draw_list::kAlignLeft;
    std::uint8_t strokeCap = draw_list::kButtCap;
    std::uint8_t strokeJoin = draw_list::kMiterJoin;
    std::shared_ptr<Shader> shader;
    std::uint8_t colorFilterKind = draw_list::kNoFilter;
    std::uint32_t lightingMul = 0;
    std::uint32_t lightingAdd = 0;
    float colorMatrix[20] = {};  // 4 rows of 5; the fifth column in 0..255 units
    std::uint32_t blendColor = 0;
    std::uint8_t blendMode = 0;
    float shadowRadius = 0;  // > 0 turns the shadow on
    float shadowDx = 0;
    float shadowDy = 0;
    std::uint32_t shadowColor = 0;
    bool fakeBoldText = false;
    float textSkewX = 0;
    float textScaleX = 1.0f;
    float textExtra = 0;
    // The text size already includes the canvas density; never written.
    bool scaledForDensity = false;

    void setShader(std::shared_ptr<Shader> s) { shader = std::move(s); }
    void setFontFamily(const ResolvedFont& font);
};

std::shared_ptr<Shader> linearGradient(float x0, float y0, float x1, float y1, std::uint32_t color0,
                                       std::uint32_t color1, std::uint8_t tileMode);
std::shared_ptr<Shader> linearGradientStops(float x0, float y0, float x1, float y1, std::vector<std::uint32_t> colors,
                                            std::vector<float> positions, std::uint8_t tileMode);

}  // namespace qv::ui
