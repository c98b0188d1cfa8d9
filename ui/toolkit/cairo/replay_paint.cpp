#include "ui/toolkit/cairo/replay_paint.h"

#include <stdexcept>

#include "ui/toolkit/cairo/list_reader.h"
#include "ui/toolkit/draw_list.h"

namespace qv::render {

using namespace qv::ui::draw_list;

namespace {

constexpr std::uint32_t kMaxShaderColors = 65536;
constexpr std::uint32_t kMaxShaderPositions = 65536;

std::uint8_t readEnum(ListReader& in) {
    const std::uint8_t v = in.byte();
    if (v > 2) throw std::runtime_error("Paint enum");
    return v;
}

ReplayShader readShader(ListReader& in, std::uint8_t kind) {
    ReplayShader s;
    s.kind = kind;
    s.x0 = in.f32();
    s.y0 = in.f32();
    s.x1 = in.f32();
    s.y1 = in.f32();
    s.radius = in.f32();
    const std::uint32_t colorCount = in.u32();
    if (colorCount > kMaxShaderColors) throw std::runtime_error("Shader renkleri");
    in.require(colorCount, 4);
    s.colors.resize(colorCount);
    for (std::uint32_t& c : s.colors) c = in.u32();
    const std::uint32_t positionCount = in.u32();
    if (positionCount > kMaxShaderPositions) throw std::runtime_error("Shader konumları");
    in.require(positionCount, 4);
    s.positions.resize(positionCount);
    for (float& p : s.positions) p = in.f32();
    s.tileX = in.byte();
    s.tileY = in.byte();
    if (s.tileX > kMirror || s.tileY > kMirror) throw std::runtime_error("TileMode");
    s.bitmap = in.u32();
    s.hasLocalMatrix = in.byte() != 0;
    if (s.hasLocalMatrix) {
        for (float& v : s.localMatrix) v = in.f32();
    }
    const bool stopsValid = s.colors.size() >= 2 && (s.positions.empty() || s.positions.size() == s.colors.size());
    switch (kind) {
        case kLinearGradient:
            if (!stopsValid) throw std::runtime_error("LinearGradient: geçersiz renk/konum");
            break;
        case kRadialGradient:
            if (!stopsValid || !(s.radius > 0)) throw std::runtime_error("RadialGradient: geçersiz");
            break;
        case kBitmapShader: break;
        default: throw std::runtime_error("Shader türü");
    }
    return s;
}

}  // namespace

std::uint8_t readPorterDuff(ListReader& in) {
    const std::uint8_t mode = in.byte();
    if (mode > kLastPorterDuff) throw std::runtime_error("PorterDuff kipi");
    return mode;
}

ReplayPaint readPaint(ListReader& in) {
    ReplayPaint p;
    p.flags = in.u32();
    p.color = in.u32();
    p.style = in.byte();
    if (p.style > kFillAndStroke) throw std::runtime_error("Paint.Style");
    p.strokeWidth = in.f32();
    p.strokeMiter = in.f32();
    p.textSize = in.f32();
    p.fontFamily = in.string();
    p.bold = in.byte() != 0;
    p.textAlign = readEnum(in);
    p.strokeCap = readEnum(in);
    p.strokeJoin = readEnum(in);
    p.fakeBoldText = in.byte() != 0;
    p.textSkewX = in.f32();
    p.textScaleX = in.f32();
    p.textExtra = in.f32();
    p.shadowRadius = in.f32();
    p.shadowDx = in.f32();
    p.shadowDy = in.f32();
    p.shadowColor = in.u32();
    p.filter.kind = in.byte();
    switch (p.filter.kind) {
        case kNoFilter: break;
        case kLighting:
            p.filter.lightingMul = in.u32();
            p.filter.lightingAdd = in.u32();
            break;
        case kColorMatrix:
            for (int i = 0; i < 20; ++i) {
                const float v = in.f32();
                // The translation column is written in 0..255 units.
                p.filter.matrix[i] = i % 5 == 4 ? v / 255.0f : v;
            }
            break;
        case kBlendFilter:
            p.filter.blendColor = in.u32();
            p.filter.blendMode = readPorterDuff(in);
            break;
        default: throw std::runtime_error("ColorFilter");
    }
    const std::uint8_t shaderKind = in.byte();
    if (shaderKind != kNoShader) p.shader = readShader(in, shaderKind);
    return p;
}

}  // namespace qv::render
