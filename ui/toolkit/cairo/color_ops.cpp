#include "ui/toolkit/cairo/color_ops.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "ui/toolkit/draw_list.h"

namespace qv::render {

using namespace qv::ui::draw_list;

namespace {

float clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

ColorF lerp(const ColorF& a, const ColorF& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Pieces a segment between two different non-zero alphas is cut into.
constexpr int kSegmentPieces = 8;

}  // namespace

ColorF toColorF(std::uint32_t c) {
    return {static_cast<float>((c >> 16) & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
            static_cast<float>(c & 0xFF) / 255.0f, static_cast<float>(c >> 24) / 255.0f};
}

std::uint32_t toArgb(const ColorF& c) {
    const auto byte = [](float v) { return static_cast<std::uint32_t>(std::lround(clamp01(v) * 255.0f)); };
    return (byte(c.a) << 24) | (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b);
}

ColorF premultiplied(const ColorF& c) { return {c.r * c.a, c.g * c.a, c.b * c.a, c.a}; }

ColorF unpremultiplied(const ColorF& c) {
    if (c.a <= 0) return {};
    return {clamp01(c.r / c.a), clamp01(c.g / c.a), clamp01(c.b / c.a), c.a};
}

ColorF blendPremultiplied(std::uint8_t mode, const ColorF& s, const ColorF& d) {
    const auto each = [&](auto f) -> ColorF { return {f(s.r, d.r), f(s.g, d.g), f(s.b, d.b), f(s.a, d.a)}; };
    const float sa = s.a, da = d.a;
    const float unionAlpha = sa + da - sa * da;
    switch (mode) {
        case kClear: return {};
        case kSrc: return s;
        case kDst: return d;
        case kSrcOver: return each([&](float x, float y) { return x + y * (1 - sa); });
        case kDstOver: return each([&](float x, float y) { return y + x * (1 - da); });
        case kSrcIn: return each([&](float x, float) { return x * da; });
        case kDstIn: return each([&](float, float y) { return y * sa; });
        case kSrcOut: return each([&](float x, float) { return x * (1 - da); });
        case kDstOut: return each([&](float, float y) { return y * (1 - sa); });
        case kSrcAtop: return each([&](float x, float y) { return x * da + y * (1 - sa); });
        case kDstAtop: return each([&](float x, float y) { return y * sa + x * (1 - da); });
        case kXor: return each([&](float x, float y) { return x * (1 - da) + y * (1 - sa); });
        case kDarken: {
            ColorF c = each([&](float x, float y) { return x + y - std::max(x * da, y * sa); });
            c.a = unionAlpha;
            return c;
        }
        case kLighten: {
            ColorF c = each([&](float x, float y) { return x + y - std::min(x * da, y * sa); });
            c.a = unionAlpha;
            return c;
        }
        case kMultiply:  // modulate
            return each([](float x, float y) { return x * y; });
        case kScreen: return each([](float x, float y) { return x + y - x * y; });
        case kAdd: return each([](float x, float y) { return std::min(x + y, 1.0f); });
        case kOverlay: {
            ColorF c = each([&](float x, float y) {
                const float base = x * (1 - da) + y * (1 - sa);
                return 2 * y <= da ? 2 * x * y + base : sa * da - 2 * (da - y) * (sa - x) + base;
            });
            c.a = unionAlpha;
            return c;
        }
        default: return d;
    }
}

ColorF ColorFilter::apply(const ColorF& c) const {
    switch (kind) {
        case kLighting: {
            const ColorF mul = toColorF(lightingMul), add = toColorF(lightingAdd);
            return {clamp01(c.r * mul.r + add.r), clamp01(c.g * mul.g + add.g), clamp01(c.b * mul.b + add.b), c.a};
        }
        case kColorMatrix: {
            const float in[4] = {c.r, c.g, c.b, c.a};
            float out[4];
            for (int row = 0; row < 4; ++row) {
                const float* m = matrix + row * 5;
                out[row] = clamp01(m[0] * in[0] + m[1] * in[1] + m[2] * in[2] + m[3] * in[3] + m[4]);
            }
            return {out[0], out[1], out[2], out[3]};
        }
        case kBlendFilter:
            return unpremultiplied(
                blendPremultiplied(blendMode, premultiplied(toColorF(blendColor)), premultiplied(c)));
        default: return c;
    }
}

std::uint32_t ColorFilter::applyToPixel(std::uint32_t p) const {
    const ColorF in = unpremultiplied(toColorF(p));
    return toArgb(premultiplied(apply(in)));
}

std::vector<std::uint8_t> ColorFilter::key() const {
    std::vector<std::uint8_t> k(1 + 4 + 4 + sizeof matrix + 4 + 1);
    std::uint8_t* p = k.data();
    *p++ = kind;
    std::memcpy(p, &lightingMul, 4);
    std::memcpy(p + 4, &lightingAdd, 4);
    std::memcpy(p + 8, matrix, sizeof matrix);
    std::memcpy(p + 8 + sizeof matrix, &blendColor, 4);
    p[12 + sizeof matrix] = blendMode;
    return k;
}

std::vector<CairoStop> premultipliedGradientStops(const std::vector<std::uint32_t>& colors,
                                                  const std::vector<float>& positions, const ColorFilter& filter,
                                                  float alpha) {
    std::vector<CairoStop> out;
    const std::size_t n = colors.size();
    if (n == 0) return out;
    const auto positionOf = [&](std::size_t i) -> double {
        const double p = positions.empty() ? (n == 1 ? 0.0 : static_cast<double>(i) / static_cast<double>(n - 1))
                                           : static_cast<double>(positions[i]);
        return std::isfinite(p) ? std::clamp(p, 0.0, 1.0) : 0.0;
    };
    const auto finish = [&](double offset, ColorF unpremul) {
        if (filter.active()) unpremul = filter.apply(unpremul);
        unpremul.a *= alpha;
        out.push_back({offset, unpremul});
    };
    if (n == 1) {
        finish(0.0, toColorF(colors[0]));
        return out;
    }
    double previous = 0.0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // Stops never go backwards: Cairo takes them in order.
        const double p0 = std::max(previous, positionOf(i));
        const double p1 = std::max(p0, positionOf(i + 1));
        previous = p1;
        ColorF c0 = toColorF(colors[i]), c1 = toColorF(colors[i + 1]);
        if (c0.a == 0) {
            c0 = {c1.r, c1.g, c1.b, 0};
        } else if (c1.a == 0) {
            c1 = {c0.r, c0.g, c0.b, 0};
        }
        if (p1 == p0 || (!filter.active() && (c0.a == c1.a || c0.a == 0 || c1.a == 0))) {
            finish(p0, c0);
            finish(p1, c1);
            continue;
        }
        // A filter is not linear in the colour either, so filtered segments
        // are always cut.
        const ColorF a = premultiplied(c0), b = premultiplied(c1);
        for (int k = 0; k <= kSegmentPieces; ++k) {
            const float t = static_cast<float>(k) / kSegmentPieces;
            ColorF c = unpremultiplied(lerp(a, b, t));
            if (c.a == 0) c = {c0.r + (c1.r - c0.r) * t, c0.g + (c1.g - c0.g) * t, c0.b + (c1.b - c0.b) * t, 0};
            finish(p0 + (p1 - p0) * t, c);
        }
    }
    return out;
}

}  // namespace qv::render
