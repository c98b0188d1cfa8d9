// The draw-list replay against Cairo itself, and text labels against blits.
//
// HUD: about 300 commands (rectangles, rounded rectangles, paths, 40 bitmaps,
// no text) replayed onto a 1920 x 1080 bitmap, against the same operations
// issued straight on Cairo. Goal: replay <= 1.3 x direct.
// Labels: a repeated frame of 200 text labels (three sizes, two families),
// against a frame of 200 blits of the same labels rendered beforehand.
// Goal: labels <= 2 x blits (shaping is cached per string, font and size;
// glyph runs are composed into masks once).

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "testing/fixtures/image_writer.h"
#include "testing/fonts/fonts.h"
#include "ui/toolkit/cairo/cairo_platform.h"
#include "ui/toolkit/cairo/pixels.h"
#include "ui/toolkit/canvas.h"
#include "ui/toolkit/paint.h"

namespace {

using namespace qv::ui::draw_list;
using qv::ui::Canvas;
using qv::ui::Paint;
using qv::ui::RectF;

constexpr int kWidth = 1920, kHeight = 1080;

qv::render::CairoPlatform& platform() {
    static qv::render::CairoPlatform p([](const std::string& n) { return qv::testing::installedFont(n); },
                                       [](const std::string& n) { return qv::testing::installedGameFont(n); });
    return p;
}

std::vector<qv::ui::Bitmap>& icons() {
    static std::vector<qv::ui::Bitmap> list = [] {
        std::vector<qv::ui::Bitmap> out;
        for (int i = 0; i < 8; ++i) {
            std::string rgba;
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 48; ++x)
                    rgba += {static_cast<char>(x * 5 + i * 20), static_cast<char>(y * 5), static_cast<char>(i * 30),
                             '\xFF'};
            out.push_back(platform().decode(qv::testing::writePngRgba(48, 48, rgba)));
        }
        return out;
    }();
    return list;
}

// The HUD scene as plain data, so both sides draw exactly the same.
struct Shape {
    int kind;  // 0 rectangle, 1 rounded rectangle, 2 path (a triangle), 3 bitmap
    RectF r;
    std::uint32_t color;
    int icon;
};

std::vector<Shape> hudScene() {
    std::vector<Shape> s;
    for (int i = 0; i < 300; ++i) {
        const float x = static_cast<float>((i * 97) % 1800), y = static_cast<float>((i * 53) % 1000);
        const int kind = i < 150 ? 0 : i < 210 ? 1 : i < 260 ? 2 : 3;
        const float w = kind == 3 ? 48.0f : 40.0f + static_cast<float>(i % 7) * 10,
                    h = kind == 3 ? 48.0f : 24.0f + static_cast<float>(i % 5) * 8;
        s.push_back(
            {kind, {x, y, x + w, y + h}, 0xC0000000u | static_cast<std::uint32_t>(i * 2654435761u & 0xFFFFFF), i % 8});
    }
    return s;
}

std::vector<std::uint8_t> hudList(const std::vector<Shape>& scene) {
    Canvas c(kWidth, kHeight);
    c.drawColor(0, kClear);
    for (const Shape& s : scene) {
        Paint p(kAntiAlias);
        p.color = s.color;
        switch (s.kind) {
            case 0: c.drawRect(s.r, p); break;
            case 1: c.drawRoundRect(s.r, 8, 8, p); break;
            case 2:
                c.putByte(kDrawPath);
                c.writePath({kWinding,
                             {kMoveTo, kLineTo, kLineTo, kClose},
                             {s.r.left, s.r.bottom, (s.r.left + s.r.right) / 2, s.r.top, s.r.right, s.r.bottom}});
                c.writePaint(p);
                break;
            default: {
                Paint smooth;
                c.drawBitmap(icons()[static_cast<std::size_t>(s.icon)], nullptr, s.r, &smooth);
            }
        }
    }
    return c.commands;
}

void directRoundRect(cairo_t* cr, const RectF& r, double radius) {
    const double q = std::numbers::pi / 2;
    cairo_new_sub_path(cr);
    cairo_arc(cr, r.right - radius, r.top + radius, radius, -q, 0);
    cairo_arc(cr, r.right - radius, r.bottom - radius, radius, 0, q);
    cairo_arc(cr, r.left + radius, r.bottom - radius, radius, q, 2 * q);
    cairo_arc(cr, r.left + radius, r.top + radius, radius, 2 * q, 3 * q);
    cairo_close_path(cr);
}

void BM_ReplayHud(benchmark::State& state) {
    const std::vector<std::uint8_t> list = hudList(hudScene());
    qv::ui::Bitmap target = platform().createBitmap(kWidth, kHeight);
    for (auto _ : state) platform().render(target, list);
    state.counters["commands"] = 301;
    platform().release(target);
}
BENCHMARK(BM_ReplayHud)->Unit(benchmark::kMillisecond);

void BM_CairoDirectHud(benchmark::State& state) {
    const std::vector<Shape> scene = hudScene();
    std::vector<std::shared_ptr<qv::render::PixelBuffer>> pixels;
    for (const auto& icon : icons()) {
        qv::render::TableBitmap b;
        platform().bitmaps().lookup(icon.handle, b);
        pixels.push_back(b.pixels);
    }
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    for (auto _ : state) {
        cairo_t* cr = cairo_create(target);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        for (const Shape& s : scene) {
            const double a = (s.color >> 24) / 255.0;
            cairo_set_source_rgba(cr, ((s.color >> 16) & 0xFF) / 255.0, ((s.color >> 8) & 0xFF) / 255.0,
                                  (s.color & 0xFF) / 255.0, a);
            switch (s.kind) {
                case 0:
                    cairo_rectangle(cr, s.r.left, s.r.top, s.r.width(), s.r.height());
                    cairo_fill(cr);
                    break;
                case 1:
                    directRoundRect(cr, s.r, 8);
                    cairo_fill(cr);
                    break;
                case 2:
                    cairo_move_to(cr, s.r.left, s.r.bottom);
                    cairo_line_to(cr, (s.r.left + s.r.right) / 2, s.r.top);
                    cairo_line_to(cr, s.r.right, s.r.bottom);
                    cairo_close_path(cr);
                    cairo_fill(cr);
                    break;
                default: {
                    cairo_surface_t* image = qv::render::wrapPixels(*pixels[static_cast<std::size_t>(s.icon)]);
                    cairo_set_source_surface(cr, image, s.r.left, s.r.top);
                    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
                    cairo_rectangle(cr, s.r.left, s.r.top, s.r.width(), s.r.height());
                    cairo_fill(cr);
                    cairo_surface_destroy(image);
                }
            }
        }
        cairo_destroy(cr);
    }
    cairo_surface_destroy(target);
}
BENCHMARK(BM_CairoDirectHud)->Unit(benchmark::kMillisecond);

struct LabelSpec {
    std::string text;
    float size;
    const char* family;
    float x, y;
};

std::vector<LabelSpec> labels() {
    static const char* kWords[] = {"Kılıç",    "Zırh", "Altın", "Seviye", "Görev",
                                   "Envanter", "Klan", "Parti", "Tüccar", "Harita"};
    std::vector<LabelSpec> out;
    for (int i = 0; i < 200; ++i) {
        out.push_back({std::string(kWords[i % 10]) + " " + std::to_string(i * 37),
                       i % 3 == 0   ? 12.0f
                       : i % 3 == 1 ? 16.0f
                                    : 20.0f,
                       i % 2 == 0 ? "" : "serif", static_cast<float>(20 + (i % 10) * 180),
                       static_cast<float>(40 + (i / 10) * 50)});
    }
    return out;
}

Paint labelPaint(const LabelSpec& l) {
    Paint p(kAntiAlias);
    p.color = 0xFFFFFFFF;
    p.textSize = l.size;
    p.fontFamily = l.family;
    return p;
}

void BM_TextLabelsFrame(benchmark::State& state) {
    Canvas c(kWidth, kHeight);
    c.drawColor(0, kClear);
    for (const LabelSpec& l : labels()) c.drawText(l.text, l.x, l.y, labelPaint(l));
    qv::ui::Bitmap target = platform().createBitmap(kWidth, kHeight);
    platform().render(target, c.commands);  // the first frame shapes and composes
    for (auto _ : state) platform().render(target, c.commands);
    platform().release(target);
}
BENCHMARK(BM_TextLabelsFrame)->Unit(benchmark::kMillisecond);

void BM_LabelBlitsFrame(benchmark::State& state) {
    std::vector<qv::ui::Bitmap> rendered;
    Canvas c(kWidth, kHeight);
    c.drawColor(0, kClear);
    for (const LabelSpec& l : labels()) {
        const Paint paint = labelPaint(l);
        const int w = static_cast<int>(platform().measureText(l.text, paint)) + 2;
        const int h = static_cast<int>(l.size * 1.5f);
        Canvas label(w, h);
        label.drawText(l.text, 1, l.size * 1.1f, paint);
        const qv::ui::Bitmap b = platform().createBitmap(w, h);
        platform().render(b, label.commands);
        rendered.push_back(b);
        c.drawBitmap(
            b, nullptr,
            {l.x, l.y - l.size * 1.1f, l.x + static_cast<float>(w), l.y - l.size * 1.1f + static_cast<float>(h)},
            nullptr);
    }
    qv::ui::Bitmap target = platform().createBitmap(kWidth, kHeight);
    for (auto _ : state) platform().render(target, c.commands);
    platform().release(target);
    for (auto& b : rendered) platform().release(b);
}
BENCHMARK(BM_LabelBlitsFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
