#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/toolkit/cairo/color_ops.h"
#include "ui/toolkit/cairo/font_manager.h"

namespace qv::render {

class ListReader;

struct ReplayShader {
    std::uint8_t kind = 0;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0, radius = 0;
    std::vector<std::uint32_t> colors;
    std::vector<float> positions;
    std::uint8_t tileX = 0, tileY = 0;
    std::uint32_t bitmap = 0;
    bool hasLocalMatrix = false;
    float localMatrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};

// A paint as the replay decoded it, with the defaults of the recording side.
struct ReplayPaint {
    std::uint32_t flags = 2;
    std::uint32_t color = 0xFF000000;
    std::uint8_t style = 0;
    float strokeWidth = 0;
    float strokeMiter = 4.0f;
    float textSize = 12.0f;
    std::string fontFamily;
    bool bold = false;
    std::uint8_t textAlign = 0;
    std::uint8_t strokeCap = 0;
    std::uint8_t strokeJoin = 0;
    bool fakeBoldText = false;
    float textSkewX = 0;
    float textScaleX = 1.0f;
    float textExtra = 0;
    float shadowRadius = 0;
    float shadowDx = 0;
    float shadowDy = 0;
    std::uint32_t shadowColor = 0;
    ColorFilter filter;
    std::optional<ReplayShader> shader;

    bool antiAlias() const { return (flags & 1) != 0; }
    bool filterBitmap() const { return (flags & 2) != 0; }
    bool shadowOn() const { return shadowRadius > 0; }
    // The paint cannot change a pixel: no alpha and no colour filter (paints
    // always blend source-over).
    bool drawsNothing() const { return (color >> 24) == 0 && !filter.active(); }
    TextStyle textStyle() const { return {fontFamily, bold, fakeBoldText, textSize, textScaleX, textSkewX}; }
};

// Reads a paint in the draw list's order with the replay's checks ("Paint.Style",
// "Paint enum", "ColorFilter", "PorterDuff kipi", "Shader renkleri", "Shader
// konumları", "TileMode", "LinearGradient: geçersiz renk/konum",
// "RadialGradient: geçersiz", "Shader türü"); counts are checked against the
// bytes left before anything is allocated.
ReplayPaint readPaint(ListReader& in);

// The PorterDuff byte, or "PorterDuff kipi" when it is above 17.
std::uint8_t readPorterDuff(ListReader& in);

}  // namespace qv::render
