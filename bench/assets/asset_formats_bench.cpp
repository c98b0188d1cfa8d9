// The 3D asset readers on a generated set of about 50 MB (NTF raw and DXT,
// WebP, stream textures, progressive meshes) in a data folder read through
// the engine's loader:
//   - parsing every file through its reader against reading the same files
//     whole through the loader (goal: at most 3x);
//   - one WebP through m3::readTexture against libwebp's own RGBA decode of
//     the same stream (goal: at most 1.1x);
//   - the peak resident memory while the whole set is decoded and every
//     result kept, above the run's baseline, against the decoded size
//     (goal: at most 2x).
// The closing lines print the three ratios (CPU times: both sides run on one
// thread).

#include <benchmark/benchmark.h>
#include <webp/decode.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "assets/source/pc_asset_manager.h"
#include "bench/support/process_memory.h"
#include "render/formats/byte_reader.h"
#include "render/formats/pmesh.h"
#include "render/formats/textures.h"
#include "render/loading/android_asset_source.h"
#include "testing/gamedata/objects.h"
#include "testing/gamedata/seeded_random.h"
#include "testing/gamedata/textures.h"
#include "testing/support/temp_dir.h"

namespace {

namespace ntf = qv::testing::ntf;

enum class Kind { Static, Stream, Mesh };

struct SetFile {
    std::string path;
    Kind kind;
};

// The generated set, written once into a temporary data folder.
struct AssetSet {
    AssetSet() {
        qv::testing::SeededRandom random(2024);
        const auto addTexture = [&](const std::string& path, std::uint32_t format, int side) {
            const auto image = qv::testing::exactImage(side, side, format, random);
            write(path, qv::testing::writeNtf(qv::testing::ntfTexture(image, format, 3)), Kind::Static);
        };
        addTexture("bench/raw-a8r8g8b8.dxt", ntf::kA8R8G8B8, 2048);
        addTexture("bench/raw-r5g6b5.dxt", ntf::kR5G6B5, 2048);
        addTexture("bench/raw-a4r4g4b4.dxt", ntf::kA4R4G4B4, 1024);
        addTexture("bench/dxt1.dxt", ntf::kDxt1, 2048);
        addTexture("bench/dxt3.dxt", ntf::kDxt3, 2048);
        addTexture("bench/dxt5.dxt", ntf::kDxt5, 2048);
        const qv::testing::RgbaImage webpImage = qv::testing::exactImage(512, 512, ntf::kA8R8G8B8, random);
        write("bench/valet.webp", qv::testing::writeWebp(qv::testing::exactImage(256, 256, ntf::kA8R8G8B8, random)),
              Kind::Static);
        webp = qv::testing::writeWebp(webpImage);
        std::string tiles;
        for (int i = 0; i < 64; ++i) {
            const std::uint32_t format = i % 2 ? ntf::kDxt1 : ntf::kR5G6B5;
            tiles += qv::testing::writeStreamTexture(qv::testing::exactImage(128, 128, format, random), format, true);
        }
        write("bench/tiles.gtt", tiles, Kind::Stream);
        for (int i = 0; i < 6; ++i) {
            write("bench/mesh" + std::to_string(i) + ".m3pmesh",
                  qv::testing::writePmesh(qv::testing::gridMesh(180, 2000, 10.0f).spec), Kind::Mesh);
        }
        auto manager = std::make_shared<PcAssetManagerObject>();
        manager->roots = {dir.path().string()};
        loader = androidAssetSource(std::move(manager), "", {});
    }

    void write(const std::string& path, const std::string& bytes, Kind kind) {
        dir.write(path, bytes);
        files.push_back({path, kind});
        totalBytes += bytes.size();
    }

    qv::testing::TempDir dir;
    std::vector<SetFile> files;
    std::uint64_t totalBytes = 0;
    std::string webp;
    m3::AssetLoader loader;
};

AssetSet& assetSet() {
    static AssetSet set;
    return set;
}

// What one file decodes to, kept by the memory measurement.
struct Decoded {
    std::vector<m3::TextureImage> images;
    std::vector<std::vector<m3::MeshVertex>> meshes;

    std::uint64_t bytes() const {
        std::uint64_t total = 0;
        for (const auto& image : images) total += image.pixels.size();
        for (const auto& mesh : meshes) total += mesh.size() * sizeof(m3::MeshVertex);
        return total;
    }
};

void decodeFile(const AssetSet& set, const SetFile& file, Decoded& out) {
    switch (file.kind) {
        case Kind::Static:
            out.images.push_back(m3::readStaticTexture(set.loader, file.path));
            break;
        case Kind::Stream: {
            m3::ByteReader reader(set.loader(file.path), file.path);
            while (reader.remaining() > 0) m3::readStreamTexture(out.images.emplace_back(), reader);
            break;
        }
        case Kind::Mesh: {
            m3::ByteReader reader(set.loader(file.path), file.path);
            out.meshes.push_back(m3::loadPmesh(reader, true));
            break;
        }
    }
}

void readWhole(benchmark::State& state) {
    const AssetSet& set = assetSet();
    for (auto _ : state) {
        for (const SetFile& file : set.files) benchmark::DoNotOptimize(set.loader(file.path));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(set.totalBytes));
}

void parseAll(benchmark::State& state) {
    const AssetSet& set = assetSet();
    for (auto _ : state) {
        for (const SetFile& file : set.files) {
            Decoded decoded;
            decodeFile(set, file, decoded);
            benchmark::DoNotOptimize(decoded);
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(set.totalBytes));
}

void webpOurs(benchmark::State& state) {
    const AssetSet& set = assetSet();
    const std::vector<std::uint8_t> bytes(set.webp.begin(), set.webp.end());
    for (auto _ : state) {
        m3::ByteReader reader = m3::ByteReader::over(std::span<const std::uint8_t>(bytes), "bench.webp");
        m3::TextureImage image;
        m3::readTexture(image, reader);
        benchmark::DoNotOptimize(image);
    }
}

void webpLibwebp(benchmark::State& state) {
    const AssetSet& set = assetSet();
    const std::vector<std::uint8_t> bytes(set.webp.begin(), set.webp.end());
    for (auto _ : state) {
        int width = 0, height = 0;
        std::uint8_t* pixels = WebPDecodeRGBA(bytes.data(), bytes.size(), &width, &height);
        benchmark::DoNotOptimize(pixels);
        WebPFree(pixels);
    }
}

double peakRatio = 0;

// Decodes the set keeping every result; the peak above the baseline is
// compared with what was kept.
void peakMemory(benchmark::State& state) {
    const AssetSet& set = assetSet();
    for (auto _ : state) {
        // Memory freed by the runs before goes back first, so that the
        // baseline holds only what the process still uses.
        qv::bench::resetPeakResident();
        const std::uint64_t baseline = qv::bench::residentBytes();
        Decoded kept;
        for (const SetFile& file : set.files) decodeFile(set, file, kept);
        const std::uint64_t peak = qv::bench::peakResidentBytes();
        const double ratio = double(peak > baseline ? peak - baseline : 0) / double(kept.bytes());
        state.counters["decoded_MiB"] = double(kept.bytes()) / (1 << 20);
        state.counters["peak_above_baseline_MiB"] = double(peak - baseline) / (1 << 20);
        state.counters["ratio"] = ratio;
        peakRatio = ratio;
    }
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // CPU time: both sides run on one thread, and the machine may be busy.
        for (const auto& run : runs) times[run.benchmark_name()] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    double ratio(const std::string& ours, const std::string& reference) const {
        const auto a = times.find(ours);
        const auto b = times.find(reference);
        return a == times.end() || b == times.end() || b->second <= 0 ? 0 : a->second / b->second;
    }
    std::map<std::string, double> times;
};

}  // namespace

BENCHMARK(readWhole)->Name("asset_set/read_whole")->Unit(benchmark::kMillisecond);
BENCHMARK(parseAll)->Name("asset_set/parse")->Unit(benchmark::kMillisecond);
BENCHMARK(webpOurs)->Name("webp_512/readTexture")->Unit(benchmark::kMillisecond);
BENCHMARK(webpLibwebp)->Name("webp_512/libwebp")->Unit(benchmark::kMillisecond);
BENCHMARK(peakMemory)->Name("asset_set/peak_memory")->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("asset set of %.1f MB: parse / read whole = %.2f (goal <= 3)\n", double(assetSet().totalBytes) / 1e6,
                reporter.ratio("asset_set/parse", "asset_set/read_whole"));
    std::printf("WebP: readTexture / libwebp = %.2f (goal <= 1.1)\n",
                reporter.ratio("webp_512/readTexture", "webp_512/libwebp"));
    std::printf("peak memory above baseline / decoded size = %.2f (goal <= 2)\n", peakRatio);
    benchmark::Shutdown();
    return 0;
}
