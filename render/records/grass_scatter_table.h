#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace qv::render {

// The fixed pseudo-random rank (1..100) of every grass cell of a 128 x 128
// tile, as sorted key lists a shader can read: for 4 variants and 6 levels of
// detail (and a second, three-sample pass at level 0) the cell keys in rank
// order, with cumulative counts per rank and the first position of each
// 32 x 32 block. It depends only on constants and is built once per process.
struct GrassScatterTable {
    static constexpr int kVariants = 4;
    static constexpr int kLevels = 6;
    static constexpr int kPasses = 2;
    static constexpr int kHeaderWords = 118;
    static constexpr std::size_t kRowKeys = 1024;

    // Header words: 0 base, 1 zero, 2..101 cumulative counts (entry k + 1 =
    // keys of rank at most k, entry 101 = the group's key count), 102..117 the
    // first position of each block relative to the base.
    using Header = std::array<std::uint32_t, kHeaderWords>;

    // Key: bits 0..6 column, 7..13 row, 14..15 sample index.
    std::array<std::array<std::array<Header, kPasses>, kLevels>, kVariants> headers{};
    std::vector<std::uint16_t> keys;  // padded with zero keys to a multiple of 1024

    void build();
    // The process-wide table, built on first use.
    static const GrassScatterTable& instance();
};

}  // namespace qv::render
