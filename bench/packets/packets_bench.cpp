// Received-packet path through the connection on one core: frame cutting,
// deciphering and reading 100-byte payloads fed from memory, against a plain
// memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "protocol/net/channel.h"
#include "protocol/net/operation.h"
#include "protocol/wire/reader.h"
#include "testing/peer/game_peer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kPayloadSize = 100;
constexpr int kPacketsPerBatch = 1000;
constexpr std::uint64_t kSessionKey = 0x5EED5EED12345678ull;

double channelNsPerPacket = 0;
double memcpyNsPerPacket = 0;

// The stream a server would send: kPacketsPerBatch frames of 100-byte packets.
Bytes serverStream(bool ciphered) {
    qv::testing::ServerCodec codec({});
    if (ciphered) codec.enableCipher(kSessionKey);
    Bytes stream;
    for (int i = 0; i < kPacketsPerBatch; ++i) {
        Bytes payload(kPayloadSize);
        for (std::size_t b = 0; b < kPayloadSize; ++b) payload[b] = static_cast<std::uint8_t>(i + b * 13);
        const Bytes frame = codec.frame(payload);
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    return stream;
}

std::uint64_t readPacket(qv::core::protocol::Reader& reader) {
    std::uint64_t sum = reader.u8();
    while (reader.remaining() >= 4) sum += reader.u32();
    while (reader.remaining() > 0) sum += reader.u8();
    reader.expectEnd();
    return sum;
}

void receivePath(benchmark::State& state, bool ciphered) {
    // The channel needs a live connection; its peer only holds the line.
    qv::testing::GamePeer peer;
    peer.stallUntilClientCloses(600000);
    peer.start();
    qv::core::net::Channel channel(qv::testing::GamePeer::host(), peer.port(),
                                   std::make_shared<qv::core::net::Operation>(), 1, false);
    if (ciphered) channel.enableCipher(kSessionKey);
    const Bytes stream = serverStream(ciphered);

    std::uint64_t sum = 0;
    for (auto _ : state) {
        channel.appendReceived(stream.data(), stream.size());
        Bytes framed;
        while (channel.checkFrame(framed)) {
            qv::core::protocol::Reader reader(channel.unwrapPayload(std::move(framed), true));
            sum += readPacket(reader);
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kPacketsPerBatch);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(stream.size()));
    channel.close();
}

void BM_ChannelCiphered(benchmark::State& state) {
    receivePath(state, true);
}

void BM_ChannelPlain(benchmark::State& state) {
    receivePath(state, false);
}

void BM_Memcpy(benchmark::State& state) {
    const Bytes stream = serverStream(true);
    Bytes copy(stream.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), stream.data(), stream.size());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPacketsPerBatch);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(stream.size()));
}

// Remembers the time per packet of the two runs the ratio compares.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            const double perPacket = seconds * 1e9 / kPacketsPerBatch;
            if (run.benchmark_name() == "BM_ChannelCiphered") channelNsPerPacket = perPacket;
            if (run.benchmark_name() == "BM_Memcpy") memcpyNsPerPacket = perPacket;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

BENCHMARK(BM_ChannelCiphered)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChannelPlain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (channelNsPerPacket > 0 && memcpyNsPerPacket > 0) {
        std::printf("channel (cut + decipher + read): %.0f packets/s, %.1f ns per packet; "
                    "%.1fx the time of a memcpy of the same bytes\n",
                    1e9 / channelNsPerPacket, channelNsPerPacket,
                    channelNsPerPacket / memcpyNsPerPacket);
    }
    return 0;
}
