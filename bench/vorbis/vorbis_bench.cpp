// Decoding a 60 s stereo 44.1 kHz file to PCM: the client's own decoder
// against libvorbisfile's ov_read on the same bytes, in one run. The goal is
// at least 0.7 times the reference's speed; the ratio is printed as the
// counter "frames_per_second" of each.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/vorbis/vorbis_stream.h"
#include "testing/vorbis/vorbis_files.h"

namespace {

const std::shared_ptr<const std::string>& sixtySecondFile() {
    static const std::shared_ptr<const std::string> file = [] {
        qv::testing::VorbisSignal signal;
        signal.channels = 2;
        signal.sampleRate = 44100;
        signal.frames = 60 * 44100;
        signal.quality = 0.4f;
        signal.clicksPerSecond = 2;
        return std::make_shared<const std::string>(qv::testing::makeVorbisFile(signal));
    }();
    return file;
}

void BM_VorbisStreamDecode(benchmark::State& state) {
    const auto& file = sixtySecondFile();
    std::vector<std::int16_t> buffer(4096 * 2);
    std::int64_t frames = 0;
    for (auto _ : state) {
        pcshell::VorbisStream stream;
        if (!stream.open(file)) {
            state.SkipWithError("open failed");
            return;
        }
        std::int64_t got = 0;
        while ((got = stream.readFrames(buffer.data(), 4096)) > 0) frames += got;
        benchmark::DoNotOptimize(buffer.data());
    }
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VorbisStreamDecode)->Unit(benchmark::kMillisecond);

void BM_VorbisfileDecode(benchmark::State& state) {
    const auto& file = sixtySecondFile();
    std::int64_t frames = 0;
    for (auto _ : state) {
        const qv::testing::ReferencePcm pcm = qv::testing::decodeWithVorbisfile(*file);
        frames += pcm.frames();
        benchmark::DoNotOptimize(pcm.samples.data());
    }
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VorbisfileDecode)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
