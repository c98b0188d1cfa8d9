// Recording the shipped launcher screen through a view once per frame (texts
// laid out, shaping cached) against replaying that recording onto a bitmap of
// the screen's size. Goal: recording <= 0.25 x replay. A cached screen look-up
// allocates nothing (counted by the replaced global allocator).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "assets/source/layered_assets.h"
#include "testing/fonts/fonts.h"
#include "ui/studio/studio.h"
#include "ui/studio/studio_screen.h"
#include "ui/studio/studio_view.h"
#include "ui/toolkit/cairo/cairo_platform.h"
#include "ui/toolkit/canvas.h"

namespace {
std::atomic<std::uint64_t> gAllocations{0};
}  // namespace

// GCC pairs the replaced operators with the library's own and warns about a
// mismatch that is not there: both sides use malloc and free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

struct Launcher {
    pcshell::LayeredAssets assets{{std::string(QV_SOURCE_DIR) + "/ortak/assets"}};
    qv::render::CairoPlatform platform{[](const std::string& n) { return qv::testing::installedFont(n); },
                                       [](const std::string& p) { return qv::testing::installedGameFont(p); }};
    qv::ui::Studio studio{assets, assets, platform};
    qv::ui::StudioView view{studio, "lumora-launcher"};

    Launcher() { view.place(0, 0, 800, 450); }
    std::vector<std::uint8_t> record() {
        qv::ui::Canvas canvas(800, 450);
        view.drawStateWidget(canvas, nullptr, nullptr, nullptr);
        return std::move(canvas.commands);
    }
};

Launcher& launcher() {
    static Launcher l;
    return l;
}

void BM_RecordLauncher(benchmark::State& state) {
    Launcher& l = launcher();
    l.record();  // the first frame shapes the texts
    for (auto _ : state) benchmark::DoNotOptimize(l.record());
}
BENCHMARK(BM_RecordLauncher)->Unit(benchmark::kMicrosecond);

void BM_ReplayLauncher(benchmark::State& state) {
    Launcher& l = launcher();
    const std::vector<std::uint8_t> list = l.record();
    qv::ui::Bitmap target = l.platform.createBitmap(800, 450);
    for (auto _ : state) l.platform.render(target, list);
    l.platform.release(target);
}
BENCHMARK(BM_ReplayLauncher)->Unit(benchmark::kMicrosecond);

void BM_CachedScreenLookup(benchmark::State& state) {
    Launcher& l = launcher();
    const std::string id = "lumora-launcher";
    l.studio.screen(id);
    const std::uint64_t before = gAllocations.load();
    for (auto _ : state) benchmark::DoNotOptimize(l.studio.screen(id));
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(gAllocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CachedScreenLookup);

}  // namespace

BENCHMARK_MAIN();
