// Reading one 64 MiB entry through the pack reader (file read, AES-256-CTR,
// HMAC and SHA-256 checks) against OpenSSL's EVP doing the same steps on the
// same file. The closing lines give our throughput as a fraction of OpenSSL's.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "assets/pack/pack_archive.h"
#include "testing/fixtures/pack_writer.h"
#include "testing/support/temp_dir.h"

namespace {

constexpr std::size_t kEntrySize = 64u << 20;
constexpr const char* kAssetPath = "live/world/big.bin";

struct Fixture {
    explicit Fixture(std::uint32_t version) {
        std::string content(kEntrySize, '\0');
        for (std::size_t i = 0; i < content.size(); i += 4096) content[i] = char(i >> 12);
        qv::testing::PackWriter writer(version);
        record = writer.add(kAssetPath, content);
        header = writer.header;
        path = writer.writeTo(dir / "bench.pak").string();
        archive = qv::core::PackArchive::open(path, settings);
        entry = &archive->entries().at(record.name);
    }
    qv::testing::TempDir dir;
    qv::core::PackSettings settings;
    qv::testing::PackRecord record;
    qv::testing::PackHeader header;
    std::string path;
    std::unique_ptr<qv::core::PackArchive> archive;
    const qv::core::PackEntry* entry = nullptr;
};

Fixture& fixture(std::uint32_t version) {
    static std::map<std::uint32_t, std::unique_ptr<Fixture>> fixtures;
    auto& slot = fixtures[version];
    if (!slot) slot = std::make_unique<Fixture>(version);
    return *slot;
}

void ours(benchmark::State& state, std::uint32_t version) {
    Fixture& f = fixture(version);
    for (auto _ : state) benchmark::DoNotOptimize(f.archive->readEntry(*f.entry, kAssetPath));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kEntrySize));
}

// --- The same work with OpenSSL -------------------------------------------

using Key = std::array<unsigned char, 32>;

template <std::size_t N>
Key hmacLabel(const Key& key, const qv::core::PackLabel<N>& label, const std::string& context, bool withContext) {
    std::string message(label.data(), N);
    if (withContext) message += '\0' + context;
    Key out{};
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), int(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
         message.size(), out.data(), &length);
    return out;
}

Key hmac(const Key& key, const unsigned char* data, std::size_t size) {
    Key out{};
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), int(key.size()), data, size, out.data(), &length);
    return out;
}

void ctr(const Key& key, const unsigned char* counter, unsigned char* data, std::size_t size) {
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    int length = 0;
    EVP_EncryptInit_ex(context, EVP_aes_256_ctr(), nullptr, key.data(), counter);
    EVP_EncryptUpdate(context, data, &length, data, int(size));
    EVP_CIPHER_CTX_free(context);
}

void openSsl(benchmark::State& state, std::uint32_t version) {
    Fixture& f = fixture(version);
    const auto& labels = f.settings.labels;
    Key material;
    std::memcpy(material.data(), f.settings.keyMaterial.data(), material.size());
    const std::string salt(reinterpret_cast<const char*>(f.header.salt.data()), f.header.salt.size());
    const Key outerKey = version == 1 ? hmacLabel(material, labels.v1Cipher, {}, false)
                                      : hmacLabel(material, labels.v2OuterCipher, salt, true);
    const int fd = ::open(f.path.c_str(), O_RDONLY);
    if (fd < 0) throw std::runtime_error("cannot open " + f.path);

    for (auto _ : state) {
        std::string buffer(f.record.storedSize, '\0');
        auto* bytes = reinterpret_cast<unsigned char*>(buffer.data());
        if (::pread(fd, bytes, buffer.size(), off_t(f.record.dataOffset)) != ssize_t(buffer.size()))
            state.SkipWithError("short read");
        ctr(outerKey, f.record.counter.data(), bytes, buffer.size());
        if (version == 2) {
            const std::string derivation =
                f.record.name + std::string(reinterpret_cast<const char*>(f.record.digest.data()), 32);
            const Key innerCipher = hmacLabel(material, labels.v2InnerCipher, derivation, true);
            const Key innerMac = hmacLabel(material, labels.v2InnerMac, derivation, true);
            const std::size_t body = buffer.size() - 32;
            if (CRYPTO_memcmp(hmac(innerMac, bytes, body).data(), bytes + body, 32) != 0)
                state.SkipWithError("inner tag");
            buffer.resize(body);
            const Key innerCounter = hmacLabel(innerMac, labels.innerCounter, {}, false);
            ctr(innerCipher, innerCounter.data(), bytes, body);
        }
        unsigned char digest[32];
        unsigned int length = 0;
        EVP_Digest(buffer.data(), buffer.size(), digest, &length, EVP_sha256(), nullptr);
        if (std::memcmp(digest, f.record.digest.data(), 32) != 0) state.SkipWithError("digest");
        benchmark::DoNotOptimize(buffer);
    }
    ::close(fd);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kEntrySize));
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

BENCHMARK_CAPTURE(ours, v1, 1u)->Name("pack_v1_entry_64MiB/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openSsl, v1, 1u)->Name("pack_v1_entry_64MiB/openssl")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ours, v2, 2u)->Name("pack_v2_entry_64MiB/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openSsl, v2, 2u)->Name("pack_v2_entry_64MiB/openssl")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* name : {"pack_v1_entry_64MiB", "pack_v2_entry_64MiB"}) {
        const auto ours = reporter.times.find(std::string(name) + "/ours");
        const auto theirs = reporter.times.find(std::string(name) + "/openssl");
        if (ours == reporter.times.end() || theirs == reporter.times.end() || ours->second <= 0) continue;
        std::printf("%s: ours / OpenSSL throughput = %.2f\n", name, theirs->second / ours->second);
    }
    benchmark::Shutdown();
    return 0;
}
