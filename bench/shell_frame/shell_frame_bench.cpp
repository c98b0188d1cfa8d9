// The frame routine's two costs that scale with the UI.
//
// Layout: 30 shown surfaces of panel-like draw lists (60 rectangles, rounded
// rectangles and labels each). A layout in which nothing changed reuses every
// draw list; the same layout with every surface marked dirty records them
// all again. Goal: unchanged <= 0.1 x all dirty.
// Compositing at 1920 x 1080 on llvmpipe: the window-sized UI surface
// uploaded into its texture and drawn as one quad over the framebuffer
// (glFinish included, so the GPU work is counted).
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>
#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/pcshell/surface_host.h"
#include "shell/pcshell/ui_compositor.h"
#include "testing/fonts/fonts.h"
#include "testing/gl/headless_gl.h"
#include "ui/toolkit/cairo/cairo_platform.h"
#include "ui/toolkit/canvas.h"
#include "ui/toolkit/paint.h"
#include "ui/toolkit/surface.h"

namespace {

constexpr int kSurfaces = 30;

qv::render::CairoPlatform& platform() {
    static qv::render::CairoPlatform p([](const std::string& n) { return qv::testing::installedFont(n); },
                                       [](const std::string& n) { return qv::testing::installedGameFont(n); });
    return p;
}

class Panel final : public qv::ui::Surface {
public:
    explicit Panel(int index) {
        visible = true;
        x = (index % 6) * 300;
        y = (index / 6) * 200;
        width = 280;
        height = 180;
    }
    void onDraw(qv::ui::Canvas& canvas) override {
        canvas.measurer = &platform();
        qv::ui::Paint fill(qv::ui::draw_list::kAntiAlias);
        for (int i = 0; i < 20; ++i) {
            fill.color = 0xFF203040u + static_cast<std::uint32_t>(i) * 0x000A0503u;
            const float top = static_cast<float>(i * 8);
            canvas.drawRect({4, top, 276, top + 6}, fill);
            canvas.drawRoundRect({8, top, 120, top + 7}, 3, 3, fill);
            fill.textSize = 12;
            canvas.drawText("Satır " + std::to_string(i), 130, top + 7, fill);
        }
    }
};

struct Layer {
    Layer() : host(0, [this] { return list; }) {
        for (int i = 0; i < kSurfaces; ++i) panels.push_back(std::make_unique<Panel>(i));
        for (auto& panel : panels) list.push_back(panel.get());
        host.layout();
    }
    std::vector<std::unique_ptr<Panel>> panels;
    std::vector<qv::ui::Surface*> list;
    pcshell::SurfaceHost host;
};

void BM_LayoutNothingChanged(benchmark::State& state) {
    Layer layer;
    for (auto _ : state) benchmark::DoNotOptimize(layer.host.layout());
    state.counters["recorded"] = layer.host.recordedThisLayout;
}
BENCHMARK(BM_LayoutNothingChanged);

void BM_LayoutAllDirty(benchmark::State& state) {
    Layer layer;
    for (auto _ : state) {
        for (auto& panel : layer.panels) panel->dirty = true;
        benchmark::DoNotOptimize(layer.host.layout());
    }
    state.counters["recorded"] = layer.host.recordedThisLayout;
}
BENCHMARK(BM_LayoutAllDirty);

void BM_Composite1920x1080(benchmark::State& state) {
    qv::testing::HeadlessGl gl(1920, 1080);
    pcshell::UiCompositor compositor;
    if (!compositor.ensure(1920, 1080)) {
        state.SkipWithError("no compositor");
        return;
    }
    cairo_t* cr = compositor.beginUi();
    cairo_set_source_rgba(cr, 0.2, 0.4, 0.6, 0.5);
    cairo_rectangle(cr, 100, 100, 1200, 700);
    cairo_fill(cr);
    cairo_destroy(cr);
    for (auto _ : state) {
        pcshell::clearFrame(1920, 1080);
        compositor.composite();
        glFinish();
    }
    compositor.release();
}
BENCHMARK(BM_Composite1920x1080)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
