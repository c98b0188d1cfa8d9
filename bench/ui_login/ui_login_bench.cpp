// Recording a login layer of 60 controls once per frame, its draw list
// unchanged between frames, against recording the same authored screen
// through a studio view alone. Goal: the layer <= 1.5 x the view.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "ui/login/native_layer.h"
#include "ui/studio/studio_fixture.h"
#include "ui/studio/studio_view.h"
#include "ui/toolkit/canvas.h"

namespace {

constexpr int kControls = 60;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// Sixty buttons with a fill and a caption, in rows of six.
std::string widgets() {
    std::string out;
    for (int i = 0; i < kControls; ++i) {
        const int x = 20 + (i % 6) * 165, y = 20 + (i / 6) * 72;
        if (i > 0) out += ",";
        out += R"({"uid": "c)" + std::to_string(i) + R"(", "kind": "button", "action": "go", "textKey": "t", "rect": [)" +
               std::to_string(x) + ", " + std::to_string(y) + R"(, 150, 56], "shape": {"fill": "#ff203040"}})";
    }
    return out;
}

struct LoginLayer {
    qv::ui::testing::StudioFiles files;
    std::unique_ptr<qv::ui::Studio> studio;
    std::unique_ptr<qv::ui::LoginNativeLayer> layer;
    std::unique_ptr<qv::ui::StudioView> view;

    LoginLayer() {
        files.writeIndexes(R"("bench-login": {"actions": {"": 0, "go": 7}, "bindings": [""]})",
                           qv::ui::testing::kHotbars);
        files.main.write("live/ui/texts/bench-login.json", R"({"t": "Giriş"})");
        files.main.write("live/ui/layouts/bench-login.json",
                         R"({"schemaVersion": 1, "screen": "bench-login", "viewport": [1024, 768], "widgets": [)" +
                             widgets() + "]}");
        studio = files.make();
        layer = std::make_unique<qv::ui::LoginNativeLayer>(*studio, files.platform, "bench-login", 1024.0f, 768.0f, 2);
        layer->authored = true;
        layer->width = kWidth;
        layer->height = kHeight;
        for (int i = 0; i < kControls; ++i) layer->addControl("c" + std::to_string(i));
        view = std::make_unique<qv::ui::StudioView>(*studio, "bench-login");
        view->place(0, 0, kWidth, kHeight);
    }
};

LoginLayer& fixture() {
    static LoginLayer l;
    return l;
}

void BM_RecordLoginLayer(benchmark::State& state) {
    LoginLayer& l = fixture();
    const auto record = [&l] {
        qv::ui::Canvas canvas(kWidth, kHeight);
        canvas.measurer = &l.files.platform;
        l.layer->draw(canvas);
        return std::move(canvas.commands);
    };
    record();  // the first frame shapes the texts
    for (auto _ : state) benchmark::DoNotOptimize(record());
}
BENCHMARK(BM_RecordLoginLayer)->Unit(benchmark::kMicrosecond);

void BM_RecordStudioView(benchmark::State& state) {
    LoginLayer& l = fixture();
    const auto record = [&l] {
        qv::ui::Canvas canvas(kWidth, kHeight);
        canvas.measurer = &l.files.platform;
        l.view->drawStateWidget(canvas, nullptr, nullptr, nullptr);
        return std::move(canvas.commands);
    };
    record();
    for (auto _ : state) benchmark::DoNotOptimize(record());
}
BENCHMARK(BM_RecordStudioView)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
