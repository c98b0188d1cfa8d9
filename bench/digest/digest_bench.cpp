// SHA-256, HMAC-SHA-256 and MD5 over 1 MiB, ours against OpenSSL's EVP in the
// same run. The closing lines give our throughput as a fraction of OpenSSL's.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/crypto/hmac.h"
#include "core/crypto/md5.h"
#include "core/crypto/sha256.h"

namespace {

constexpr std::size_t kMessageSize = 1 << 20;

const std::vector<unsigned char>& message() {
    static const std::vector<unsigned char> bytes = [] {
        std::vector<unsigned char> data(kMessageSize);
        for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 131 + 7);
        return data;
    }();
    return bytes;
}

const unsigned char kKey[32] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                                17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};

void setBytes(benchmark::State& state) { state.SetBytesProcessed(std::int64_t(state.iterations()) * kMessageSize); }

void oursSha256(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(qv::core::sha256(message().data(), message().size()));
    setBytes(state);
}

void openSslDigest(benchmark::State& state, const EVP_MD* md) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    for (auto _ : state) {
        EVP_Digest(message().data(), message().size(), out, &length, md, nullptr);
        benchmark::DoNotOptimize(out);
    }
    setBytes(state);
}

void openSslSha256(benchmark::State& state) { openSslDigest(state, EVP_sha256()); }
void openSslMd5(benchmark::State& state) { openSslDigest(state, EVP_md5()); }

void oursHmacSha256(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(qv::core::hmacSha256(kKey, sizeof kKey, message().data(), message().size()));
    setBytes(state);
}

void openSslHmacSha256(benchmark::State& state) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    for (auto _ : state) {
        HMAC(EVP_sha256(), kKey, sizeof kKey, message().data(), message().size(), out, &length);
        benchmark::DoNotOptimize(out);
    }
    setBytes(state);
}

void oursMd5(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(qv::core::md5(message().data(), message().size()));
    setBytes(state);
}

// Remembers each benchmark's time so that the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

BENCHMARK(oursSha256)->Name("sha256/ours");
BENCHMARK(openSslSha256)->Name("sha256/openssl");
BENCHMARK(oursHmacSha256)->Name("hmac_sha256/ours");
BENCHMARK(openSslHmacSha256)->Name("hmac_sha256/openssl");
BENCHMARK(oursMd5)->Name("md5/ours");
BENCHMARK(openSslMd5)->Name("md5/openssl");

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* name : {"sha256", "hmac_sha256", "md5"}) {
        const auto ours = reporter.times.find(std::string(name) + "/ours");
        const auto theirs = reporter.times.find(std::string(name) + "/openssl");
        if (ours == reporter.times.end() || theirs == reporter.times.end() || ours->second <= 0) continue;
        std::printf("%s over 1 MiB: ours / OpenSSL throughput = %.2f\n", name, theirs->second / ours->second);
    }
    benchmark::Shutdown();
    return 0;
}
