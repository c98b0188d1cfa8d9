#include "render/records/grass_scatter_table.h"

namespace qv::render {
namespace {

constexpr int kTileSide = 128;
constexpr int kRanks = 100;
constexpr int kBlockSide = 32;
constexpr int kBlocks = 16;
constexpr int kFirstCount = 2;      // header word of rank 1's count
constexpr int kFirstPosition = 102;  // header word of block 0
constexpr std::size_t kMaxGroupKeys = 49152;

struct Scratch {
    std::uint16_t key;
    std::uint8_t rank;
};

std::uint32_t cellHash(std::uint32_t variant, std::uint32_t sample, std::uint32_t column, std::uint32_t row) {
    std::uint32_t x = (variant + 1) * 0x9E3779B1u ^ (sample * 83492791u) ^ (column * 73856093u) ^ (row * 19349663u);
    x ^= x >> 16;
    x *= 0x85EBCA77u;
    x ^= x >> 13;
    x *= 0xC2B2AE3Du;
    x ^= x >> 16;
    return x;
}

}  // namespace

void GrassScatterTable::build() {
    for (auto& variant : headers) {
        for (auto& level : variant) {
            for (auto& header : level) header.fill(0);
        }
    }
    keys.clear();
    std::vector<Scratch> scratch;
    scratch.reserve(kMaxGroupKeys);
    for (int v = 0; v < kVariants; ++v) {
        for (int c = 0; c < kLevels; ++c) {
            for (int p = 0; p < (c == 0 ? kPasses : 1); ++p) {
                Header& header = headers[v][c][p];
                const int step = 1 << c;
                const int samples = p == 1 ? 3 : 1;
                scratch.clear();
                for (int g = 0; g < kTileSide; g += step) {
                    for (int h = 0; h < kTileSide; h += step) {
                        for (int i = 0; i < samples; ++i) {
                            const std::uint32_t x = cellHash(v, i, h, g);
                            const auto rank = static_cast<std::uint8_t>(((static_cast<std::uint64_t>(x) * kRanks) >> 32) + 1);
                            scratch.push_back({static_cast<std::uint16_t>(i << 14 | g << 7 | h), rank});
                            ++header[1 + rank];
                        }
                    }
                }
                for (int k = kFirstCount + 1; k < kFirstCount + kRanks; ++k) header[k] += header[k - 1];
                const std::size_t base = keys.size();
                header[0] = static_cast<std::uint32_t>(base);
                keys.resize(base + scratch.size());
                // Counting sort by rank; equal ranks keep generation order.
                // header[rank] holds the count of smaller ranks (0 for rank 1).
                std::array<std::uint32_t, kRanks + 1> cursor{};
                for (int rank = 1; rank <= kRanks; ++rank) cursor[rank] = header[rank];
                for (const Scratch& entry : scratch) keys[base + cursor[entry.rank]++] = entry.key;
                const std::uint32_t count = static_cast<std::uint32_t>(scratch.size());
                if (count == 0) continue;
                for (int b = 0; b < kBlocks; ++b) header[kFirstPosition + b] = count;
                for (std::uint32_t position = 0; position < count; ++position) {
                    const std::uint16_t key = keys[base + position];
                    const int column = key & 0x7F;
                    const int row = (key >> 7) & 0x7F;
                    std::uint32_t& first = header[kFirstPosition + 4 * (row / kBlockSide) + column / kBlockSide];
                    if (first == count) first = position;
                }
            }
        }
    }
    keys.resize((keys.size() + kRowKeys - 1) / kRowKeys * kRowKeys, 0);
}

const GrassScatterTable& GrassScatterTable::instance() {
    static const GrassScatterTable table = [] {
        GrassScatterTable built;
        built.build();
        return built;
    }();
    return table;
}

}  // namespace qv::render
