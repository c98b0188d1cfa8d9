// The per-frame cost of the preview imports: four preview slots whose
// textures did not change, against the same four 512 x 512 textures read
// back again (each frame a new render of each slot), in the same run on
// Mesa. Prints the ratio of the two at the end.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench/support/best_times.h"
#include "bridge/world/native_world.h"
#include "bridge/world/preview_natives.h"
#include "shell/previews/preview_imports.h"
#include "testing/gl/headless_gl.h"

namespace {

constexpr int kSide = 512;
constexpr const char* kUnchangedName = "PreviewSlots/unchanged";
constexpr const char* kReimportName = "PreviewSlots/reimported";
constexpr int kRepetitions = 6;

// Four engine-side textures in the world's preview slots.
struct Slots {
    Slots() {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kSide) * kSide * 4);
        for (std::size_t at = 0; at < rgba.size(); ++at) rgba[at] = static_cast<std::uint8_t>(at * 7);
        for (int slot = 0; slot < pcshell::PreviewImports::kSlots; ++slot) {
            GLuint texture = 0;
            glGenTextures(1, &texture);
            glBindTexture(GL_TEXTURE_2D, texture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSide, kSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
            world.previews.slots[slot] = {texture, kSide, kSide, 1, 1};
        }
        glFinish();
    }
    ~Slots() {
        for (const qv::native::PreviewTexture& slot : world.previews.slots) glDeleteTextures(1, &slot.texture);
    }
    qv::native::NativeApp world;
};

void unchanged(benchmark::State& state) {
    qv::testing::HeadlessGl gl;
    Slots slots;
    pcshell::PreviewImports imports;
    imports.importSlots(&slots.world);
    for (auto _ : state) imports.importSlots(&slots.world);
    if (imports.readBacks != pcshell::PreviewImports::kSlots) state.SkipWithError("an unchanged slot was read again");
}

void reimported(benchmark::State& state) {
    qv::testing::HeadlessGl gl;
    Slots slots;
    pcshell::PreviewImports imports;
    for (auto _ : state) {
        for (qv::native::PreviewTexture& slot : slots.world.previews.slots) ++slot.stamp;
        imports.importSlots(&slots.world);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark(kUnchangedName, unchanged)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);
    benchmark::RegisterBenchmark(kReimportName, reimported)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);
    qv::bench::BestTimes times;
    if (!qv::bench::runInterleaved(argc, argv, times)) return 1;
    const double kept = times.best(kUnchangedName);
    const double read = times.best(kReimportName);
    if (kept > 0 && read > 0) {
        std::printf("Preview slots: an unchanged frame costs %.4f%% of a frame that re-imports four %dx%d textures "
                    "(best of runs: %.4f us vs %.1f us; goal at most 5%%)\n",
                    100.0 * kept / read, kSide, kSide, kept, read);
    }
    benchmark::Shutdown();
    return 0;
}
