#include "ui/toolkit/classic_skin.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "assets/source/asset_source.h"
#include "ui/toolkit/canvas.h"

namespace qv::ui {

namespace {

constexpr double kLapSeconds = 2.4;
constexpr float kMaxDash = 42.0f;

}  // namespace

ClassicSkin::ClassicSkin(const core::AssetSource& assets, Platform& platform)
    : paint(draw_list::kAntiAlias), assets_(assets), platform_(platform) {}

Bitmap ClassicSkin::image(const std::string& name) {
    if (const auto it = pictures_.find(name); it != pictures_.end()) return it->second;
    Bitmap bitmap;
    try {
        bitmap = platform_.decode(assets_.read("live/ui/" + name));
    } catch (const std::exception&) {
        bitmap = {};
    }
    pictures_.emplace(name, bitmap);
    return bitmap;
}

void fillPanelGradient(ClassicSkin& skin, Canvas& canvas, const RectF& r, const std::string& title) {
    Paint& p = skin.paint;
    p.style = draw_list::kFill;
    p.setShader(linearGradient(0, r.top, 0, r.bottom, 0xF022211B, 0xF0060807, draw_list::kClamp));
    canvas.drawRect(r, p);
    p.setShader(nullptr);
    p.color = 0xFFA68C50;
    p.style = draw_list::kStroke;
    p.strokeWidth = 2;
    canvas.drawRect(r, p);
    p.color = 0xFF514936;
    canvas.drawRect({r.left + 4, r.top + 4, r.right - 4, r.bottom - 4}, p);
    p.style = draw_list::kFill;
    p.setShader(linearGradient(0, r.top, 0, r.top + 35, 0xFF555751, 0xFF191D20, draw_list::kClamp));
    canvas.drawRect({r.left + 5, r.top + 5, r.right - 5, r.top + 36}, p);
    p.setShader(nullptr);
    p.fontFamily = "serif";
    p.bold = true;
    p.textSize = 19;
    p.color = 0xFFEFE9D9;
    const float width = skin.platform().measureText(title, p);
    canvas.drawText(title, (r.left + r.right) / 2 - width / 2, r.top + 27, p);
}

void drawHighlightBorder(Paint& paint, Canvas& canvas, const RectF& r, double seconds) {
    const float w = r.right - r.left, h = r.bottom - r.top;
    const float P = 2 * (w + h);
    if (!(P > 0)) return;
    canvas.animated = true;
    const double head = std::fmod(std::max(seconds, 0.0), kLapSeconds) / kLapSeconds * P;
    const double g = std::min(P / 4, kMaxDash);
    struct Piece {
        double a, b;
        std::uint32_t color;
    };
    const Piece pieces[] = {{head - g, head - 2 * g / 3, 0x60FFD574},
                            {head - 2 * g / 3, head - g / 3, 0xC0FFD574},
                            {head - g / 3, head, 0xFFFFF7DB}};
    struct Edge {
        float x0, y0, x1, y1, length, start;
    };
    const Edge edges[] = {{r.left, r.top, r.right, r.top, w, 0},
                          {r.right, r.top, r.right, r.bottom, h, w},
                          {r.right, r.bottom, r.left, r.bottom, w, w + h},
                          {r.left, r.bottom, r.left, r.top, h, 2 * w + h}};
    for (const Edge& e : edges) {
        if (!(e.length > 0)) continue;
        for (const Piece& piece : pieces) {
            for (double shift : {0.0, static_cast<double>(P)}) {
                const double from = std::max(piece.a + shift - e.start, 0.0);
                const double to = std::min(piece.b + shift - e.start, static_cast<double>(e.length));
                if (!(to > from)) continue;
                const auto at = [&](double d) {
                    const double t = d / e.length;
                    return std::pair<float, float>{static_cast<float>(e.x0 + (e.x1 - e.x0) * t),
                                                   static_cast<float>(e.y0 + (e.y1 - e.y0) * t)};
                };
                const auto [ax, ay] = at(from);
                const auto [bx, by] = at(to);
                paint.color = piece.color;
                canvas.drawLine(ax, ay, bx, by, paint);
            }
        }
    }
}

}  // namespace qv::ui
